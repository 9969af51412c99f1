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

TelnoselControls controls(const telnosel& w) {
    return {findControl<QLabel>(w, u"Label1"_qs),
            findControl<QListWidget>(w, u"List1"_qs),
            findControl<QPushButton>(w, u"Command1"_qs),
            findControl<QPushButton>(w, u"Command2"_qs),
            {findControl<QLabel>(w, u"Label3(0)"_qs), findControl<QLabel>(w, u"Label3(1)"_qs)},
            findControl<QLabel>(w, u"Label2"_qs),
            findControl<QPushButton>(w, u"Command3"_qs),
            findControl<QLabel>(w, u"Label4"_qs),
            findControl<QPushButton>(w, u"Command4"_qs)};
}

} // namespace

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
        << QStringList{} << numberField(u"111"_qs) << numberField(u"222"_qs) << QStringList{};
    QTest::newRow("a stored number no longer in the history still shows")
        << QStringList{lineOfNumber(u"333"_qs), u""_qs, lineOfNumber(u"333"_qs)} << numberField(u"111"_qs) << u""_qs
        << QStringList{numberField(u"333"_qs)};
}

void TestTelnosel::loadShowsTheStoredChoiceAndTheList() {
    QFETCH(QStringList, lines);
    QFETCH(QString, telno);
    QFETCH(QString, telno2);
    QFETCH(QStringList, items);

    State st;
    loadHistory(st, lines);
    st.telno = telno;
    st.telno2 = telno2;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"電話番号選択"_qs);
    QCOMPARE(itemTexts(controls(dlg).List1), items);
    QCOMPARE(controls(dlg).Label2->text(), telno); // trailing spaces included
    QCOMPARE(controls(dlg).Label4->text(), telno2);

    // OK stores them again, unchanged.
    click(controls(dlg).Command1);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.telno, telno);
    QCOMPARE(st.telno2, telno2);
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno"_qs, u"absent"_qs), telno);
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno2"_qs, u"absent"_qs), telno2);
    QVERIFY(st.refresh);
}

void TestTelnosel::opensWithNoNumberMarked() {
    State st;
    loadHistory(st, {lineOfNumber(u"0120123456"_qs)});
    FakeServices sv;
    telnosel w(st, sv);
    QVERIFY(showWindow(w));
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

void TestTelnosel::clicks_data() {
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after2");
    QTest::addColumn<QString>("after4");
    QTest::addColumn<bool>("warned");

    const QString a = numberField(u"111"_qs);
    const QString b = numberField(u"222"_qs);
    const QString c = numberField(u"333"_qs);
    // The list holds a, b, c in rows 0, 1, 2.
    QTest::newRow("both filled: a click changes nothing") << a << b << 2 << a << b << false;
    QTest::newRow("first filled: another number fills the second") << a << u""_qs << 1 << a << b << false;
    QTest::newRow("first filled: its own number is refused") << a << u""_qs << 0 << a << u""_qs << true;
    QTest::newRow("both empty: the number fills the first") << u""_qs << u""_qs << 2 << c << u""_qs << false;
    QTest::newRow("only the second filled: another number fills the first") << u""_qs << b << 0 << a << b << false;
    QTest::newRow("only the second filled: its own number is refused") << u""_qs << b << 1 << u""_qs << b << true;
    QTest::newRow("a stored number not in the list counts as filled")
        << numberField(u"999"_qs) << u""_qs << 0 << numberField(u"999"_qs) << a << false;
}

void TestTelnosel::clicks() {
    QFETCH(QString, label2);
    QFETCH(QString, label4);
    QFETCH(int, row);
    QFETCH(QString, after2);
    QFETCH(QString, after4);
    QFETCH(bool, warned);

    State st;
    loadHistory(st, {lineOfNumber(u"111"_qs), lineOfNumber(u"222"_qs), lineOfNumber(u"333"_qs)});
    st.telno = label2;
    st.telno2 = label4;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    clickRow(controls(dlg).List1, row);

    QCOMPARE(controls(dlg).Label2->text(), after2);
    QCOMPARE(controls(dlg).Label4->text(), after4);
    if (warned) {
        QCOMPARE(sv.messages.size(), 1);
        QCOMPARE(sv.messages[0].text, u"電話番号１と２が同じです"_qs);
        QCOMPARE(sv.messages[0].icon, Icon::Exclamation);
    } else {
        QVERIFY(sv.messages.isEmpty());
    }
    // Nothing leaves the dialog before OK.
    QCOMPARE(st.telno, label2);
    QCOMPARE(st.telno2, label4);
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

    const QString a = numberField(u"111"_qs);
    const QString b = numberField(u"222"_qs);
    const QString c = numberField(u"333"_qs);
    const int none = Qt::NoModifier;
    // The list holds a, b, c; the focus comes to it on the first row.
    QTest::newRow("Space on the first row fills the first label")
        << u""_qs << u""_qs << 0 << int(Qt::Key_Space) << none << a << u""_qs << false;
    QTest::newRow("Down twice and Enter fills the first label with the third number")
        << u""_qs << u""_qs << 2 << int(Qt::Key_Return) << none << c << u""_qs << false;
    QTest::newRow("the keypad's Enter chooses too")
        << a << u""_qs << 1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << a << b << false;
    QTest::newRow("Space on the number already in the first label is refused")
        << a << u""_qs << 0 << int(Qt::Key_Space) << none << a << u""_qs << true;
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
    loadHistory(st, {lineOfNumber(u"111"_qs), lineOfNumber(u"222"_qs), lineOfNumber(u"333"_qs)});
    st.telno = label2;
    st.telno2 = label4;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    // The focus starts on the list.
    QVERIFY(controls(dlg).List1->hasFocus());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(controls(dlg).List1, Qt::Key_Down);
    QCOMPARE(controls(dlg).List1->currentRow(), downs);
    QTest::keyClick(controls(dlg).List1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(controls(dlg).Label2->text(), after2);
    QCOMPARE(controls(dlg).Label4->text(), after4);
    QCOMPARE(sv.messageTexts(), warned ? QStringList{u"電話番号１と２が同じです"_qs} : QStringList{});
    // Enter in the list chose; it did not press OK with the old choice.
    QVERIFY(dlg.isVisible());
    QCOMPARE(st.telno, label2);
    QCOMPARE(st.telno2, label4);
    QVERIFY(sv.store.values.isEmpty());
}

void TestTelnosel::clearButtonsThenOk() {
    State st;
    loadHistory(st, {lineOfNumber(u"111"_qs), lineOfNumber(u"222"_qs)});
    st.telno = numberField(u"111"_qs);
    st.telno2 = numberField(u"222"_qs);
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));

    // Both filled: the list is ignored until a label is cleared.
    click(controls(dlg).Command4);
    QCOMPARE(controls(dlg).Label4->text(), QString());
    QCOMPARE(controls(dlg).Label2->text(), numberField(u"111"_qs));
    click(controls(dlg).Command3);
    QCOMPARE(controls(dlg).Label2->text(), QString());
    // The first empty label takes the click, so fill the first and move it on.
    clickRow(controls(dlg).List1, 1);
    QCOMPARE(controls(dlg).Label2->text(), numberField(u"222"_qs));
    clickRow(controls(dlg).List1, 0);
    QCOMPARE(controls(dlg).Label4->text(), numberField(u"111"_qs));
    click(controls(dlg).Command3);

    click(controls(dlg).Command1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.telno, QString());
    QCOMPARE(st.telno2, numberField(u"111"_qs));
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno"_qs, u"absent"_qs), QString());
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno2"_qs, u"absent"_qs), numberField(u"111"_qs));
    QVERIFY(st.refresh);
}

QTEST_MAIN(TestTelnosel)
#include "test_telnosel.moc"
