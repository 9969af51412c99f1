/*
 * Presents a QLineEdit to a screen reader as text that can be read, selected and edited, on top of
 * what Qt's plain widget interface offers. Reading goes through shown(), so lengths, offsets and
 * rectangles refer to the displayed characters, while edits are made on the box's real text.
 * Insertion and deletion are both forms of replaceText(). No copy of the text is kept: each call
 * asks the box again.
 */
#include "ui/textaccess.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

class LineEditInterface final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit LineEditInterface(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The editing interface is withheld from a read-only box, and this is decided at each request.
    // replaceText() checks again, because a caller may still hold the pointer from before the box
    // became read-only.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return box()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return shown();
        QString s = QAccessibleWidget::text(t);
        // A box without a name of its own is read by its placeholder.
        if (t == QAccessible::Name && s.isEmpty())
            s = box()->placeholderText();
        return s;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        // Only a new value for a writable box is handled here; all else, a value for a read-only
        // box included, is left to the base class.
        if (t == QAccessible::Value && !box()->isReadOnly())
            box()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        // Every echo mode but Normal counts, so a box that shows nothing at all is also reported
        // as a password box.
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The selection: a line edit has at most one.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *start = box()->selectionStart();
        *end = *start + box()->selectionLength();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        // The box wants a start and a length, not an end: 2 to 5 becomes start 2, length 3.
        if (index == 0)
            box()->setSelection(start, end - start);
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString text(int start, int end) const override {
        const QString s = shown();
        start = qBound(0, start, int(s.size()));
        // A negative end means the end of the text. With "2027", (1, -1) gives "027" and (3, 9)
        // gives "7". The start is bounded first, as it is the lower limit for the end.
        end = end < 0 ? int(s.size()) : qBound(start, end, int(s.size()));
        return s.mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }

    // Where a character stands: measured from the cursor, the one place the
    // box tells, so its scrolling is taken into account.
    QRect characterRect(int offset) const override {
        const QString s = shown();
        if (offset < 0 || offset >= s.size())
            return QRect();
        const QFontMetrics metrics(box()->font());
        const QRect cursor = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The x where the text would begin, which may lie left of the box when it is scrolled.
        // With the cursor at x 40 after two characters 7 pixels wide, it is 40 - 14 = 26, and the
        // character at offset 3 starts at 26 + 21 = 47.
        const int origin = cursor.center().x() - metrics.horizontalAdvance(s.left(box()->cursorPosition()));
        const int left = origin + metrics.horizontalAdvance(s.left(offset));
        const QRect local(left, cursor.top(), metrics.horizontalAdvance(s.at(offset)), cursor.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        return box()->rect().contains(local) ? box()->cursorPositionAt(local) : -1;
    }

    // The box scrolls to keep its cursor in view, so moving the cursor brings the start into
    // sight; the end is not used.
    void scrollToSubstring(int start, int) override { box()->setCursorPosition(start); }

    // One run for the whole text: the box draws it all in one font and
    // colour. A run of no length would have a reader step past the text.
    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        *start = 0;
        *end = count;
        // An offset equal to the length is accepted, as the cursor can stand there: in "2027",
        // offset 4 still gives the run 0 to 4, while 5 gives -1 for both ends.
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return QString();
        }
        const QFont f = box()->font();
        return u"font-family:%1;font-size:%2pt;font-weight:%3;"_s.arg(f.family())
            .arg(f.pointSizeF())
            .arg(f.bold() ? u"bold"_s : u"normal"_s);
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (box()->isReadOnly())
            return;
        QString s = box()->text();
        start = qBound(0, start, int(s.size()));
        // Unlike in text(), a negative end is raised to the start, so nothing is removed and the
        // text is just inserted.
        end = qBound(start, end, int(s.size()));
        s.replace(start, end - start, text);
        box()->setText(s);
        // setText() leaves the cursor at the end of the text, so it is put back behind the new
        // part: replacing 0 to 2 of "2027" with "19" gives "1927" with the cursor at 2.
        box()->setCursorPosition(start + int(text.size()));
    }

private:
    // The cast rests on the constructor, which accepts nothing but a QLineEdit.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    // What the box shows: a password box's dots, never its text.
    QString shown() const { return box()->displayText(); }
};

} // namespace

QAccessibleInterface* lineEditInterface(QLineEdit* box) {
    return new LineEditInterface(box);
}
