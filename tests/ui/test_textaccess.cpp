// The text boxes as a screen reader reads them: the whole text, and
// attribute runs that cover it, so a reader that builds its line from the
// runs reads every character (Qt's own line edit gives runs of no length).

#include "fakeservices.h"
#include "tests/ui/findcontrol.h"

#include "ui/access.h"
#include "ui/dialogs/kstart.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"
#include "ui/dialogs/ymset.h"

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each run the box reports, walking from the start as a reader does: the
// offsets each one covers, "start-end" joined by spaces.
QString runsFromTheStart(QAccessibleTextInterface* text) {
    QStringList runs;
    int offset = 0;
    const int count = text->characterCount();
    while (offset < count && runs.size() <= count) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        runs.append(QString::number(start) + u'-' + QString::number(end));
        if (end <= offset)
            break; // a run that ends where it began would never reach the end
        offset = end;
    }
    return runs.join(u' ');
}

} // namespace

class TestTextAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installAccessibility(); }
    void boxesReadWhole_data();
    void boxesReadWhole();
    void editingThroughTheReaderChangesTheBox();
};

void TestTextAccess::boxesReadWhole_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("the year 2027 reads whole") << u"ymset"_s << u"Text1"_s << u"2027"_s << u"年"_s;
    QTest::newRow("the month 01 reads whole") << u"ymset"_s << u"Text2"_s << u"01"_s << u"月"_s;
    QTest::newRow("the start day 1 reads whole") << u"kstart"_s << u"Text1"_s << u"1"_s << u"開始日"_s;
    QTest::newRow("a path reads to its last letter")
        << u"modemset"_s << u"Text1"_s << u"/var/log/dozu32/modemlog.txt"_s << u"MODEMLOG.TXTのパス"_s;
    QTest::newRow("a path in Japanese reads whole")
        << u"other"_s << u"Text1"_s << u"/home/利用者/通信履歴/Phone.txt"_s << u"通信履歴ﾌｧｲﾙ"_s;
    QTest::newRow("an empty box has no run to read") << u"kstart"_s << u"Text1"_s << u""_s << u"開始日"_s;
}

void TestTextAccess::boxesReadWhole() {
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, name);
    State st;
    FakeServices sv;
    st.dispyear = u"2027"_s;
    st.dispmonth = u"1"_s;
    std::unique_ptr<QDialog> d;
    if (dialog == u"ymset"_s)
        d = std::make_unique<ymset>(st, sv);
    else if (dialog == u"kstart"_s)
        d = std::make_unique<kstart>(st, sv);
    else if (dialog == u"modemset"_s)
        d = std::make_unique<modemset>(st, sv);
    else
        d = std::make_unique<other>(st, sv);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto* edit = findControl<QLineEdit>(*d, box);
    edit->setText(text);

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::EditableText);
    QCOMPARE(node->text(QAccessible::Name), name);
    QCOMPARE(node->text(QAccessible::Value), text);
    QVERIFY(node->state().editable);
    QAccessibleTextInterface* reading = node->textInterface();
    QVERIFY(reading);
    QCOMPARE(reading->characterCount(), int(text.size()));
    QCOMPARE(reading->text(0, reading->characterCount()), text);
    // One run, from the first character to the end of the text.
    QCOMPARE(runsFromTheStart(reading), text.isEmpty() ? QString() : u"0-"_s + QString::number(text.size()));
    for (int offset = 0; offset < text.size(); ++offset) {
        int start = -1;
        int end = -1;
        reading->attributes(offset, &start, &end);
        QVERIFY2(start <= offset && offset < end, qPrintable(QString::number(offset)));
    }
    // Each character stands inside the box, left to right.
    int left = -1;
    for (int offset = 0; offset < text.size(); ++offset) {
        const QRect r = reading->characterRect(offset);
        QVERIFY(r.isValid());
        QVERIFY(r.left() >= left);
        left = r.left();
    }
}

// A reader may type into the box for its user: the box takes the text.
void TestTextAccess::editingThroughTheReaderChangesTheBox() {
    State st;
    st.start = 4;
    FakeServices sv;
    kstart d(st, sv);
    auto* edit = findControl<QLineEdit>(d, u"Text1"_s);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(edit);
    QAccessibleEditableTextInterface* editing = node->editableTextInterface();
    QVERIFY(editing);
    editing->insertText(1, u"5"_s);
    QCOMPARE(edit->text(), u"45"_s);
    editing->replaceText(0, 1, u"1"_s);
    QCOMPARE(edit->text(), u"15"_s);
    editing->deleteText(1, 2);
    QCOMPARE(edit->text(), u"1"_s);
    // Nothing is typed into a box that takes no typing.
    edit->setReadOnly(true);
    QVERIFY(!QAccessible::queryAccessibleInterface(edit)->editableTextInterface());
}

QTEST_MAIN(TestTextAccess)
#include "test_textaccess.moc"
