// The number list: the distinct number fields of the loaded history, in order
// of first appearance, up to its capacity.

#include "history/telnolist.h"
#include "history_support.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Checks how telnolist derives the number list in a State from its loaded history lines. Most
// cases are table rows: loadHistory puts the lines into a fresh State, telnolist runs on it, and
// both the list and its count are compared. Two further tests cover the limits, one on how many
// lines are read and one on how many numbers are kept.
class TestTelnolist : public QObject {
    Q_OBJECT
private slots:
    void telnolistFields_data();
    void telnolistFields();
    void telnolistReadsOnlyTheLoadedCount();
    void telnolistStopsAtItsCapacity();
};

void TestTelnolist::telnolistFields_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("no history gives no numbers") << QStringList{} << QStringList{};
    QTest::newRow("lines of one number give one entry")
        << QStringList{lineOfNumber(u"0120123456"_s),
                       historyText(u"0120123456"_s, u"1997.04.06"_s, u"11:00:00"_s, u"11:05:00"_s)}
        << QStringList{numberField(u"0120123456"_s)};
    QTest::newRow("numbers keep the order of their first appearance")
        << QStringList{lineOfNumber(u"222"_s), lineOfNumber(u"111"_s), lineOfNumber(u"222"_s), lineOfNumber(u"333"_s),
                       lineOfNumber(u"111"_s)}
        << QStringList{numberField(u"222"_s), numberField(u"111"_s), numberField(u"333"_s)};
    QTest::newRow("empty lines are never offered")
        << QStringList{u""_s, lineOfNumber(u"111"_s), u""_s, lineOfNumber(u"222"_s)}
        << QStringList{numberField(u"111"_s), numberField(u"222"_s)};
    // The bare text and the field made from the same digits stay two entries, so nothing is
    // trimmed or padded before numbers are compared.
    QTest::newRow("a line shorter than the field is taken whole")
        << QStringList{u"0311"_s, lineOfNumber(u"0311"_s)} << QStringList{u"0311"_s, numberField(u"0311"_s)};
    // Unlike an empty line, a line whose number field is blank still yields an entry.
    QTest::newRow("a blank field is a number of its own") << QStringList{lineOfNumber(u""_s), lineOfNumber(u"111"_s)}
                                                          << QStringList{numberField(u""_s), numberField(u"111"_s)};
}

void TestTelnolist::telnolistFields() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, numbers);
    State st;
    // A leftover entry and count show that the call replaces the list instead of adding to it,
    // even when the history is empty.
    st.numbers = {u"stale"_s};
    st.numbercount = 1;
    loadHistory(st, lines);
    telnolist(st);
    QCOMPARE(st.numbers, numbers);
    QCOMPARE(st.numbercount, qint16(numbers.size()));
}

void TestTelnolist::telnolistReadsOnlyTheLoadedCount() {
    State st;
    st.msnlines = {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s), lineOfNumber(u"333"_s)};
    // Set by hand below the three lines present, so 333 must not appear.
    st.msncount = 2;
    telnolist(st);
    QCOMPARE(st.numbers, (QStringList{numberField(u"111"_s), numberField(u"222"_s)}));
}

void TestTelnolist::telnolistStopsAtItsCapacity() {
    State st;
    QStringList lines;
    for (int i = 0; i < kNumbersCapacity + 5; ++i)
        lines.append(lineOfNumber(QString::number(1000000 + i)));
    // A repeat of the first number, arriving when the list is already full, must change nothing.
    lines.append(lineOfNumber(u"1000000"_s));
    loadHistory(st, lines);
    telnolist(st);
    QCOMPARE(st.numbercount, qint16(kNumbersCapacity));
    QCOMPARE(st.numbers.size(), kNumbersCapacity);
    QCOMPARE(st.numbers.first(), numberField(u"1000000"_s));
    // Numbers start at 1000000, so the last one kept is capacity minus one above that; the five
    // later ones are dropped.
    QCOMPARE(st.numbers.last(), numberField(QString::number(1000000 + kNumbersCapacity - 1)));
}

QTEST_GUILESS_MAIN(TestTelnolist)
#include "test_telnolist.moc"
