// The number selection dialog: the list it offers and the choice of the one or
// two msn numbers. The list itself is tested in tests/history/test_telnolist.

#include "dialogtest.h"
#include "fakeservices.h"
#include "history_support.h"
#include "tests/ui/findcontrol.h"

#include "ui/dialogs/telnosel.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of telnosel, found by name.
struct TelnoselControls {
    QLabel* Label1;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
    std::array<QLabel*, 2> Label3;
    QLabel* Label2;
    QPushButton* Command3;
    QLabel* Label4;
    QPushButton* Command4;
};

// The braces fill TelnoselControls in the order of its fields, so a new control needs the same
// place in both; two labels swapped would still compile, and the checks would read the wrong one.
// findControl ends the whole run through qFatal when a name is missing, so callers use the
// pointers without testing them for null.
TelnoselControls controls(const telnosel& w) {
    return {findControl<QLabel>(w, u"Label1"_s),
            findControl<QListWidget>(w, u"List1"_s),
            findControl<QPushButton>(w, u"Command1"_s),
            findControl<QPushButton>(w, u"Command2"_s),
            {findControl<QLabel>(w, u"Label3(0)"_s), findControl<QLabel>(w, u"Label3(1)"_s)},
            findControl<QLabel>(w, u"Label2"_s),
            findControl<QPushButton>(w, u"Command3"_s),
            findControl<QLabel>(w, u"Label4"_s),
            findControl<QPushButton>(w, u"Command4"_s)};
}

} // namespace

// Each test builds its own State, FakeServices and dialog, so the tests do not depend on their
// order. Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for
// each row given there.
class TestTelnosel : public QObject {
    Q_OBJECT
private slots:

    void loadShowsTheStoredChoiceAndTheList_data();
    void loadShowsTheStoredChoiceAndTheList();
    void opensWithNoNumberMarked();
    void clicks_data();
    void clicks();
    void keysInTheListChooseAsAClickDoes_data();
    void keysInTheListChooseAsAClickDoes();
    void clearButtonsThenOk();
};

void TestTelnosel::loadShowsTheStoredChoiceAndTheList_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("telno");
    QTest::addColumn<QString>("telno2");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("with no history the list is empty and the labels show the stored numbers")
        << QStringList{} << numberField(u"111"_s) << numberField(u"222"_s) << QStringList{};
    // Three lines go in and one item comes out: the empty line gives no item and the repeated 333
    // is listed once. 111 is on no line, yet it must still stand in Label2, since the labels come
    // from State and not from the list.
    QTest::newRow("a stored number no longer in the history still shows")
        << QStringList{lineOfNumber(u"333"_s), u""_s, lineOfNumber(u"333"_s)} << numberField(u"111"_s) << u""_s
        << QStringList{numberField(u"333"_s)};
}

void TestTelnosel::loadShowsTheStoredChoiceAndTheList() {
    QFETCH(QStringList, lines);
    QFETCH(QString, telno);
    QFETCH(QString, telno2);
    QFETCH(QStringList, items);

    // The State and the services are declared before the dialog that works on them, so the dialog
    // is destroyed first.
    State st;
    loadHistory(st, lines);
    st.telno = telno;
    st.telno2 = telno2;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"電話番号選択"_s);
    QCOMPARE(itemTexts(controls(dlg).List1), items);
    QCOMPARE(controls(dlg).Label2->text(), telno); // trailing spaces included
    QCOMPARE(controls(dlg).Label4->text(), telno2);

    // OK stores them again, unchanged.
    click(controls(dlg).Command1);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.telno, telno);
    QCOMPARE(st.telno2, telno2);
    // The fallback "absent" tells a value that was never written from one written as empty. In the
    // second row telno2 is empty, and the store must give back the empty text, not the fallback.
    QCOMPARE(sv.store.read(u"ini"_s, u"telno"_s, u"absent"_s), telno);
    QCOMPARE(sv.store.read(u"ini"_s, u"telno2"_s, u"absent"_s), telno2);
    QVERIFY(st.refresh);
}

void TestTelnosel::opensWithNoNumberMarked() {
    State st;
    loadHistory(st, {lineOfNumber(u"0120123456"_s)});
    FakeServices sv;
    telnosel w(st, sv);
    QVERIFY(showWindow(w));
    // hasFocus() holds only in the active window, so the window is made active and waited for
    // before the focus is looked at.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(controls(w).List1->count(), 1);
    // The focus starts on the list, the first control of the table; having
    // it chooses nothing.
    QVERIFY(controls(w).List1->hasFocus());
    QVERIFY(controls(w).List1->selectedItems().isEmpty());
    QVERIFY(controls(w).Label2->text().isEmpty());
    QVERIFY(controls(w).Label4->text().isEmpty());
}

// Each row gives the two labels before the click, the row clicked and the labels after it. Label2
// is tried before Label4, a click with both filled is ignored without a message, and a number that
// already stands in the other label is refused with one. Where only the second is filled, 222
// stays in Label4 and the click on row 0 puts 111 in Label2.
void TestTelnosel::clicks_data() {
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after2");
    QTest::addColumn<QString>("after4");
    QTest::addColumn<bool>("warned");

    const QString a = numberField(u"111"_s);
    const QString b = numberField(u"222"_s);
    const QString c = numberField(u"333"_s);
    // The list holds a, b, c in rows 0, 1, 2.
    QTest::newRow("both filled: a click changes nothing") << a << b << 2 << a << b << false;
    QTest::newRow("first filled: another number fills the second") << a << u""_s << 1 << a << b << false;
    QTest::newRow("first filled: its own number is refused") << a << u""_s << 0 << a << u""_s << true;
    QTest::newRow("both empty: the number fills the first") << u""_s << u""_s << 2 << c << u""_s << false;
    QTest::newRow("only the second filled: another number fills the first") << u""_s << b << 0 << a << b << false;
    QTest::newRow("only the second filled: its own number is refused") << u""_s << b << 1 << u""_s << b << true;
    QTest::newRow("a stored number not in the list counts as filled")
        << numberField(u"999"_s) << u""_s << 0 << numberField(u"999"_s) << a << false;
}

void TestTelnosel::clicks() {
    QFETCH(QString, label2);
    QFETCH(QString, label4);
    QFETCH(int, row);
    QFETCH(QString, after2);
    QFETCH(QString, after4);
    QFETCH(bool, warned);

    State st;
    loadHistory(st, {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s), lineOfNumber(u"333"_s)});
    st.telno = label2;
    st.telno2 = label4;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    clickRow(controls(dlg).List1, row);

    QCOMPARE(controls(dlg).Label2->text(), after2);
    QCOMPARE(controls(dlg).Label4->text(), after4);
    if (warned) {
        // The count is checked first: QCOMPARE leaves the function when it fails, so messages[0]
        // is read only if there is a message.
        QCOMPARE(sv.messages.size(), 1);
        QCOMPARE(sv.messages[0].text, u"電話番号１と２が同じです"_s);
        QCOMPARE(sv.messages[0].icon, Icon::Exclamation);
    } else {
        QVERIFY(sv.messages.isEmpty());
    }
    // Nothing leaves the dialog before OK.
    QCOMPARE(st.telno, label2);
    QCOMPARE(st.telno2, label4);
    // The whole store is looked at, not just the two numbers, so this also shows that loading the
    // dialog writes nothing.
    QVERIFY(sv.store.values.isEmpty());
}

void TestTelnosel::keysInTheListChooseAsAClickDoes_data() {
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after2");
    QTest::addColumn<QString>("after4");
    QTest::addColumn<bool>("warned");

    const QString a = numberField(u"111"_s);
    const QString b = numberField(u"222"_s);
    const QString c = numberField(u"333"_s);
    const int none = Qt::NoModifier;
    // The list holds a, b, c; the focus comes to it on the first row.
    QTest::newRow("Space on the first row fills the first label")
        << u""_s << u""_s << 0 << int(Qt::Key_Space) << none << a << u""_s << false;
    QTest::newRow("Down twice and Enter fills the first label with the third number")
        << u""_s << u""_s << 2 << int(Qt::Key_Return) << none << c << u""_s << false;
    // The keypad sends Key_Enter with the keypad modifier, while the main key sends Key_Return, so
    // the list has to take both codes.
    QTest::newRow("the keypad's Enter chooses too")
        << a << u""_s << 1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << a << b << false;
    QTest::newRow("Space on the number already in the first label is refused")
        << a << u""_s << 0 << int(Qt::Key_Space) << none << a << u""_s << true;
    QTest::newRow("Enter while both labels are filled changes nothing")
        << a << b << 2 << int(Qt::Key_Return) << none << a << b << false;
}

void TestTelnosel::keysInTheListChooseAsAClickDoes() {
    QFETCH(QString, label2);
    QFETCH(QString, label4);
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after2);
    QFETCH(QString, after4);
    QFETCH(bool, warned);

    State st;
    loadHistory(st, {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s), lineOfNumber(u"333"_s)});
    st.telno = label2;
    st.telno2 = label4;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    // The focus starts on the list.
    QVERIFY(controls(dlg).List1->hasFocus());
    // The Down keys must move the current row and choose nothing. With two of them and both labels
    // empty, the end state is 333 in Label2 and an empty Label4; a choice made on the way would
    // have put 222 in Label2. With downs at 0 the check below also proves that the list starts on
    // row 0.
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(controls(dlg).List1, Qt::Key_Down);
    QCOMPARE(controls(dlg).List1->currentRow(), downs);
    QTest::keyClick(controls(dlg).List1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(controls(dlg).Label2->text(), after2);
    QCOMPARE(controls(dlg).Label4->text(), after4);
    QCOMPARE(sv.messageTexts(), warned ? QStringList{u"電話番号１と２が同じです"_s} : QStringList{});
    // Enter in the list chose; it did not press OK with the old choice.
    QVERIFY(dlg.isVisible());
    QCOMPARE(st.telno, label2);
    QCOMPARE(st.telno2, label4);
    QVERIFY(sv.store.values.isEmpty());
}

void TestTelnosel::clearButtonsThenOk() {
    State st;
    loadHistory(st, {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s)});
    st.telno = numberField(u"111"_s);
    st.telno2 = numberField(u"222"_s);
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));

    // Both filled: the list is ignored until a label is cleared.
    click(controls(dlg).Command4);
    QCOMPARE(controls(dlg).Label4->text(), QString());
    QCOMPARE(controls(dlg).Label2->text(), numberField(u"111"_s));
    click(controls(dlg).Command3);
    QCOMPARE(controls(dlg).Label2->text(), QString());
    // The first empty label takes the click, so fill the first and move it on.
    clickRow(controls(dlg).List1, 1);
    QCOMPARE(controls(dlg).Label2->text(), numberField(u"222"_s));
    // Label2 is now filled with 222, so this click on 111 goes to Label4.
    clickRow(controls(dlg).List1, 0);
    QCOMPARE(controls(dlg).Label4->text(), numberField(u"111"_s));
    // Clearing the first label does not move the second one up: OK then stores an empty first
    // number and 111 as the second.
    click(controls(dlg).Command3);

    click(controls(dlg).Command1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.telno, QString());
    QCOMPARE(st.telno2, numberField(u"111"_s));
    QCOMPARE(sv.store.read(u"ini"_s, u"telno"_s, u"absent"_s), QString());
    QCOMPARE(sv.store.read(u"ini"_s, u"telno2"_s, u"absent"_s), numberField(u"111"_s));
    QVERIFY(st.refresh);
}

QTEST_MAIN(TestTelnosel)
#include "test_telnosel.moc"
