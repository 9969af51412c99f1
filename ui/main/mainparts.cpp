#include "ui/main/mainparts.h"

#include "ui/access.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/fonts.h"
#include "ui/menuentryaccess.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

using namespace Qt::Literals::StringLiterals;

Heading::Heading(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kCyanOnGreyHeading.ground);
    colours.setColor(QPalette::WindowText, kCyanOnGreyHeading.text);
    setPalette(colours);
    setAutoFillBackground(true);
    setContentsMargins(kEdge, kEdge, kEdge, kEdge);
}

void Heading::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter edge(this);
    qDrawPlainRect(&edge, rect(), Qt::black, kEdge);
}

QLabel* dayMark(const QString& text, const char16_t* family, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(designFont(family, 7.5));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The marks sit on the graph: its white shows through, and a click on
    // them is a click on the graph.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(false);
    return label;
}

namespace {

class SummaryList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        if (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::PopupFocusReason ||
            event->reason() == Qt::ActiveWindowFocusReason)
            return;
        // Reached by the keyboard, the list is on a line, its first.
        if (!currentIndex().isValid() && count() > 0)
            setCurrentRow(0, QItemSelectionModel::NoUpdate);
        // The list itself is told as focused after this event, which would
        // leave a reader saying "list" alone: its current line is told
        // after that.
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() || !currentIndex().isValid())
                return;
            QAccessibleEvent line(this, QAccessible::Focus);
            line.setChild(currentRow());
            QAccessible::updateAccessibility(&line);
        });
    }
};

} // namespace

// A summary list shows its four lines without scrolling: 780 twips hold four
// rows of an 8 point font, the style giving list rows no padding.
QListWidget* summaryList(QWidget* parent) {
    auto* list = new SummaryList(parent);
    markRowsThinly(list);
    list->setFont(designFont(kPGothic, 8));
    return list;
}

namespace {

bool isRule(const QString& line) {
    return !line.isEmpty() && line.count(u'-') == line.size();
}

} // namespace

// A summary list's lines, changed only where they differ: emptied and filled
// again at every activation, a list would tell a screen reader its lines anew.
void showLines(QListWidget* list, const QStringList& lines) {
    if (list->count() != lines.size()) {
        list->clear();
        list->addItems(lines);
    }
    for (int i = 0; i < lines.size(); ++i) {
        QListWidgetItem* line = list->item(i);
        if (line->text() != lines[i])
            line->setText(lines[i]);
        // The rule between the figures is drawn, but neither taken by the
        // keyboard nor read as a line of figures.
        const bool rule = isRule(lines[i]);
        const Qt::ItemFlags flags = rule ? Qt::NoItemFlags : QListWidgetItem().flags();
        if (line->flags() != flags)
            line->setFlags(flags);
        if (rule && line->data(Qt::AccessibleTextRole).isNull()) {
            // In the colour of the other lines, not greyed as out of use.
            line->setForeground(list->palette().text());
            line->setData(Qt::AccessibleTextRole, u"区切り"_s);
        }
    }
}

namespace {

void highlightFirst(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
            menu->setActiveAction(item);
            return;
        }
    }
}

} // namespace

void popupFromKeyboard(QMenu* menu, const QPoint& at) {
    menu->popup(at);
    highlightFirst(menu);
}

void openMenuBarAt(QMenuBar* bar, QMenu* menu) {
    bar->setActiveAction(menu->menuAction());
    highlightFirst(menu);
}

QMenu* addUncaptionedMenu(QMenuBar* bar, const QString& readerName) {
    QMenu* menu = bar->addMenu(QString());
    nameMenuEntryForReader(menu->menuAction(), readerName);
    return menu;
}
