// The number selection: the list of distinct number fields and the choice of
// the one or two msn numbers.

#include "dialogtest.h"
#include "fakeservices.h"

#include "history/telnolist.h"
#include "ui/dialogs/telnosel.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// A history line: the number field (the number padded to 30 characters), then
// the date and the two times.
QString line(const QString& number, const QString& rest = u"1997/04/05 10:00:00 10:30:00"_qs) {
    return number.leftJustified(kNumberField.length, u' ') + u' ' + rest;
}

QString field(const QString& number) {
    return number.leftJustified(kNumberField.length, u' ');
}

void loadHistory(State& st, const QStringList& lines) {
    st.msnlines = lines;
    st.msncount = static_cast<qint16>(lines.size());
}

} // namespace

class TestTelnosel : public QObject {
    Q_OBJECT
private slots:
    void telnolistFields_data();
    void telnolistFields();
    void telnolistReadsOnlyTheLoadedCount();
    void telnolistStopsAtItsCapacity();

    void loadShowsTheStoredChoiceAndTheList_data();
    void loadShowsTheStoredChoiceAndTheList();
    void opensWithNoNumberMarked();
    void clicks_data();
    void clicks();
    void clearButtonsThenOk();
    void cancel_data();
    void cancel();
};

void TestTelnosel::telnolistFields_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("no history gives no numbers") << QStringList{} << QStringList{};
    QTest::newRow("lines of one number give one entry")
        << QStringList{line(u"0120123456"_qs), line(u"0120123456"_qs, u"1997/04/06 11:00:00 11:05:00"_qs)}
        << QStringList{field(u"0120123456"_qs)};
    QTest::newRow("numbers keep the order of their first appearance")
        << QStringList{line(u"222"_qs), line(u"111"_qs), line(u"222"_qs), line(u"333"_qs), line(u"111"_qs)}
        << QStringList{field(u"222"_qs), field(u"111"_qs), field(u"333"_qs)};
    QTest::newRow("empty lines are never offered") << QStringList{u""_qs, line(u"111"_qs), u""_qs, line(u"222"_qs)}
                                                   << QStringList{field(u"111"_qs), field(u"222"_qs)};
    QTest::newRow("a line shorter than the field is taken whole")
        << QStringList{u"0311"_qs, line(u"0311"_qs)} << QStringList{u"0311"_qs, field(u"0311"_qs)};
    QTest::newRow("a blank field is a number of its own")
        << QStringList{line(u""_qs), line(u"111"_qs)} << QStringList{field(u""_qs), field(u"111"_qs)};
}

void TestTelnosel::telnolistFields() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, numbers);
    State st;
    st.numbers = {u"stale"_qs};
    st.numbercount = 1;
    loadHistory(st, lines);
    telnolist(st);
    QCOMPARE(st.numbers, numbers);
    QCOMPARE(st.numbercount, qint16(numbers.size()));
}

void TestTelnosel::telnolistReadsOnlyTheLoadedCount() {
    State st;
    st.msnlines = {line(u"111"_qs), line(u"222"_qs), line(u"333"_qs)};
    st.msncount = 2;
    telnolist(st);
    QCOMPARE(st.numbers, (QStringList{field(u"111"_qs), field(u"222"_qs)}));
}

void TestTelnosel::telnolistStopsAtItsCapacity() {
    State st;
    QStringList lines;
    for (int i = 0; i < kNumbersCapacity + 5; ++i)
        lines.append(line(QString::number(1000000 + i)));
    lines.append(line(u"1000000"_qs));
    loadHistory(st, lines);
    telnolist(st);
    QCOMPARE(st.numbercount, qint16(kNumbersCapacity));
    QCOMPARE(st.numbers.size(), kNumbersCapacity);
    QCOMPARE(st.numbers.first(), field(u"1000000"_qs));
    QCOMPARE(st.numbers.last(), field(QString::number(1000000 + kNumbersCapacity - 1)));
}

void TestTelnosel::loadShowsTheStoredChoiceAndTheList_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("telno");
    QTest::addColumn<QString>("telno2");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("with no history the list is empty and the labels show the stored numbers")
        << QStringList{} << field(u"111"_qs) << field(u"222"_qs) << QStringList{};
    QTest::newRow("a stored number no longer in the history still shows")
        << QStringList{line(u"333"_qs), u""_qs, line(u"333"_qs)} << field(u"111"_qs) << u""_qs
        << QStringList{field(u"333"_qs)};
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
    QCOMPARE(itemTexts(dlg.List1), items);
    QCOMPARE(dlg.Label2->text(), telno); // trailing spaces included
    QCOMPARE(dlg.Label4->text(), telno2);

    // OK stores them again, unchanged.
    click(dlg.Command1);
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
    loadHistory(st, {line(u"0120123456"_qs)});
    FakeServices sv;
    telnosel w(st, sv);
    QVERIFY(showWindow(w));
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.List1->count(), 1);
    QVERIFY(!w.List1->hasFocus());
    QVERIFY(!w.List1->currentItem());
    QVERIFY(w.List1->selectedItems().isEmpty());
}

void TestTelnosel::clicks_data() {
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after2");
    QTest::addColumn<QString>("after4");
    QTest::addColumn<bool>("warned");

    const QString a = field(u"111"_qs);
    const QString b = field(u"222"_qs);
    const QString c = field(u"333"_qs);
    // The list holds a, b, c in rows 0, 1, 2.
    QTest::newRow("both filled: a click changes nothing") << a << b << 2 << a << b << false;
    QTest::newRow("first filled: another number fills the second") << a << u""_qs << 1 << a << b << false;
    QTest::newRow("first filled: its own number is refused") << a << u""_qs << 0 << a << u""_qs << true;
    QTest::newRow("both empty: the number fills the first") << u""_qs << u""_qs << 2 << c << u""_qs << false;
    QTest::newRow("only the second filled: another number fills the first") << u""_qs << b << 0 << a << b << false;
    QTest::newRow("only the second filled: its own number is refused") << u""_qs << b << 1 << u""_qs << b << true;
    QTest::newRow("a stored number not in the list counts as filled")
        << field(u"999"_qs) << u""_qs << 0 << field(u"999"_qs) << a << false;
}

void TestTelnosel::clicks() {
    QFETCH(QString, label2);
    QFETCH(QString, label4);
    QFETCH(int, row);
    QFETCH(QString, after2);
    QFETCH(QString, after4);
    QFETCH(bool, warned);

    State st;
    loadHistory(st, {line(u"111"_qs), line(u"222"_qs), line(u"333"_qs)});
    st.telno = label2;
    st.telno2 = label4;
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    clickRow(dlg.List1, row);

    QCOMPARE(dlg.Label2->text(), after2);
    QCOMPARE(dlg.Label4->text(), after4);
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

void TestTelnosel::clearButtonsThenOk() {
    State st;
    loadHistory(st, {line(u"111"_qs), line(u"222"_qs)});
    st.telno = field(u"111"_qs);
    st.telno2 = field(u"222"_qs);
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));

    // Both filled: the list is ignored until a label is cleared.
    click(dlg.Command4);
    QCOMPARE(dlg.Label4->text(), QString());
    QCOMPARE(dlg.Label2->text(), field(u"111"_qs));
    click(dlg.Command3);
    QCOMPARE(dlg.Label2->text(), QString());
    // The first empty label takes the click, so fill the first and move it on.
    clickRow(dlg.List1, 1);
    QCOMPARE(dlg.Label2->text(), field(u"222"_qs));
    clickRow(dlg.List1, 0);
    QCOMPARE(dlg.Label4->text(), field(u"111"_qs));
    click(dlg.Command3);

    click(dlg.Command1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.telno, QString());
    QCOMPARE(st.telno2, field(u"111"_qs));
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno"_qs, u"absent"_qs), QString());
    QCOMPARE(sv.store.read(u"ini"_qs, u"telno2"_qs, u"absent"_qs), field(u"111"_qs));
    QVERIFY(st.refresh);
}

void TestTelnosel::cancel_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("the CANCEL button keeps the old numbers") << false;
    QTest::newRow("the close box keeps the old numbers") << true;
}

void TestTelnosel::cancel() {
    QFETCH(bool, closeBox);
    State st;
    loadHistory(st, {line(u"111"_qs), line(u"222"_qs)});
    st.telno = field(u"111"_qs);
    FakeServices sv;
    telnosel dlg(st, sv);
    QVERIFY(showWindow(dlg));
    click(dlg.Command3);
    clickRow(dlg.List1, 1);
    if (closeBox)
        dlg.close();
    else
        click(dlg.Command2);

    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(st.telno, field(u"111"_qs));
    QCOMPARE(st.telno2, QString());
    QVERIFY(!st.refresh);
    QVERIFY(sv.store.values.isEmpty());
}

QTEST_MAIN(TestTelnosel)
#include "test_telnosel.moc"
