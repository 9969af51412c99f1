// The start day and the plan dialogs.

#include "dialogtest.h"
#include "fakeservices.h"
#include "tests/ui/findcontrol.h"

#include "ui/dialogs/kstart.h"
#include "ui/dialogs/plan.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of kstart, found by name.
struct KstartControls {
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Text1;
    QLabel* Label3;
    QWidget* Line1;
    QPushButton* Command1;
    QPushButton* Command2;
};

// The braces fill the struct by position, so this order must match the fields: Label4 comes before
// Text1 and Label3 after it. Four of the fields are QLabel pointers, so swapping two of them would
// still compile and give tests the wrong label.
KstartControls controls(const kstart& w) {
    return {findControl<QLabel>(w, u"Label1"_s),        findControl<QLabel>(w, u"Label2"_s),
            findControl<QLabel>(w, u"Label4"_s),        findControl<QLineEdit>(w, u"Text1"_s),
            findControl<QLabel>(w, u"Label3"_s),        findControl<QWidget>(w, u"Line1"_s),
            findControl<QPushButton>(w, u"Command1"_s), findControl<QPushButton>(w, u"Command2"_s)};
}

// The controls of plan, found by name.
struct PlanControls {
    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* plan1;
    QRadioButton* plan2;
    QPushButton* OK;
    QPushButton* CANCEL;
};

// Chosen over the kstart version by the type of the dialog. The two radio buttons share a type, so
// their order here alone decides which one tests read as plan1.
PlanControls controls(const plan& w) {
    return {findControl<QLabel>(w, u"Label1"_s),      findControl<QGroupBox>(w, u"Frame1"_s),
            findControl<QRadioButton>(w, u"plan1"_s), findControl<QRadioButton>(w, u"plan2"_s),
            findControl<QPushButton>(w, u"OK"_s),     findControl<QPushButton>(w, u"CANCEL"_s)};
}

} // namespace

// Each test row builds its own State and FakeServices and hands both to a new dialog, so no
// setting or message carries over between rows. What a dialog did is then read from three places:
// the State fields, the values in sv.store and the messages kept in sv.
class TestKstartPlan : public QObject {
    Q_OBJECT
private slots:
    void kstartShowsTheStartDay_data();
    void kstartShowsTheStartDay();
    void kstartOk_data();
    void kstartOk();

    void planShowsTheStoredPlan_data();
    void planShowsTheStoredPlan();
    void planOkStoresTheChoice();
};

void TestKstartPlan::kstartShowsTheStartDay_data() {
    // The column type must be exactly the one QFETCH names, hence the qint16 casts in the rows.
    QTest::addColumn<qint16>("start");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a start day of 15 shows 15") << qint16(15) << u"15"_s;
    QTest::newRow("the last day 31 shows 31") << qint16(31) << u"31"_s;
    // A hand-edited setting: the period is that of day 1, and so is the dialog.
    QTest::newRow("a hand-edited start day of 0 shows the day 1 it means") << qint16(0) << u"1"_s;
    QTest::newRow("a hand-edited start day of 32 shows the day 1 it means") << qint16(32) << u"1"_s;
}

void TestKstartPlan::kstartShowsTheStartDay() {
    QFETCH(qint16, start);
    QFETCH(QString, shown);
    State st;
    st.start = start;
    FakeServices sv;
    kstart dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"課金計算日"_s);
    QCOMPARE(controls(dlg).Text1->text(), shown);
}

void TestKstartPlan::kstartOk_data() {
    QTest::addColumn<QString>("typed");
    // 0 can serve as the mark for a refusal because no accepted row stores day 0.
    QTest::addColumn<int>("stored"); // 0: refused
    QTest::addColumn<QString>("message");

    const QString outOfRange = u"開始日が範囲外です（1～31）"_s;
    const QString invalid = u"無効な入力です。"_s;
    QTest::newRow("4 is stored") << u"4"_s << 4 << QString();
    QTest::newRow("1 is the first day allowed") << u"1"_s << 1 << QString();
    QTest::newRow("31 is the last day allowed") << u"31"_s << 31 << QString();
    QTest::newRow("0 is out of range") << u"0"_s << 0 << outOfRange;
    QTest::newRow("32 is out of range") << u"32"_s << 0 << outOfRange;
    QTest::newRow("a negative day is out of range") << u"-3"_s << 0 << outOfRange;
    QTest::newRow("a text without digits reads as 0") << u"abc"_s << 0 << outOfRange;
    // 40000 is above 32767, the largest qint16, and expects the conversion message. 32 does fit
    // the type, so its row expects the range message instead.
    QTest::newRow("40000 cannot be converted") << u"40000"_s << 0 << invalid;
    QTest::newRow("3.5 rounds to the even 4") << u"3.5"_s << 4 << QString();
    // Together with 3.5 this pins rounding of halves to the even neighbour: rounding halves up
    // would give 5 here, and cutting off the fraction would give 3 for the row above.
    QTest::newRow("4.5 rounds to the even 4") << u"4.5"_s << 4 << QString();
    // The text after the digits is ignored too: two blanks, 12 and a trailing character give 12.
    QTest::newRow("blanks before the number are skipped") << u"  12日"_s << 12 << QString();
}

void TestKstartPlan::kstartOk() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);

    State st;
    // A valid day that no row types, so finding 20 afterwards means that nothing was taken.
    st.start = 20;
    FakeServices sv;
    kstart dlg(st, sv);
    QVERIFY(showWindow(dlg));
    controls(dlg).Text1->setText(typed);
    click(controls(dlg).Command1);

    // Checked ahead of the branch because it holds both ways: neither a stored day nor a refused
    // one asks for a refresh.
    QVERIFY(!st.refresh);
    if (stored) {
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(st.start, qint16(stored));
        // The fallback "absent" can't equal a number, so a key that was never written fails here.
        QCOMPARE(sv.store.read(u"user"_s, u"start"_s, u"absent"_s), QString::number(stored));
        QVERIFY(sv.messages.isEmpty());
    } else {
        // A refusal leaves the dialog open and both the State and the store untouched.
        QVERIFY(dlg.isVisible());
        QCOMPARE(st.start, qint16(20));
        QVERIFY(sv.store.values.isEmpty());
        QCOMPARE(sv.messageTexts(), QStringList{message});
        // Indexing is in range: the comparison above leaves the test unless there is exactly one
        // message.
        QCOMPARE(sv.messages[0].icon, Icon::None);
    }
}

void TestKstartPlan::planShowsTheStoredPlan_data() {
    QTest::addColumn<int>("ktype");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plan 1 selects the standard plan") << 1 << true << u"1"_s;
    QTest::newRow("plan 2 selects value 20") << 2 << false << u"2"_s;
    QTest::newRow("a hand-edited plan 3 selects value 20 and OK stores 2") << 3 << false << u"2"_s;
}

void TestKstartPlan::planShowsTheStoredPlan() {
    QFETCH(int, ktype);
    QFETCH(bool, standard);
    QFETCH(QString, stored);

    State st;
    st.ktype = static_cast<qint16>(ktype);
    FakeServices sv;
    plan dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"プランについて"_s);
    QCOMPARE(controls(dlg).plan1->isChecked(), standard);
    // Both buttons are checked, as a dialog with neither selected would pass one of the two
    // comparisons alone.
    QCOMPARE(controls(dlg).plan2->isChecked(), !standard);
    QCOMPARE(controls(dlg).plan2->text(), u"バリュー２０"_s);

    // OK is pressed without touching the buttons, so what is stored follows from the selection
    // shown. With ktype 3, plan2 is checked and OK turns the 3 into 2 in both the State and the
    // store.
    click(controls(dlg).OK);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.ktype, qint16(stored.toInt()));
    QCOMPARE(sv.store.read(u"ini"_s, u"ktype"_s, u"absent"_s), stored);
    QVERIFY(!st.refresh);
}

void TestKstartPlan::planOkStoresTheChoice() {
    State st;
    st.ktype = 1;
    FakeServices sv;
    plan dlg(st, sv);
    QVERIFY(showWindow(dlg));
    click(controls(dlg).plan2);
    QVERIFY(controls(dlg).plan2->isChecked());
    QVERIFY(!controls(dlg).plan1->isChecked());
    // Until OK is pressed the choice lives in the buttons alone; the State still holds the plan it
    // started with.
    QCOMPARE(st.ktype, qint16(1));
    click(controls(dlg).OK);
    QCOMPARE(st.ktype, qint16(2));
    QCOMPARE(sv.store.read(u"ini"_s, u"ktype"_s, u"absent"_s), u"2"_s);
}

QTEST_MAIN(TestKstartPlan)
#include "test_kstartplan.moc"
