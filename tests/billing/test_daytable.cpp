/*
 * Checks the tables of connection time per day. grid1col lists the 31 days of a billing period
 * with a running total, grid2col sets two halves of 16 rows side by side without one, and
 * dayGridLayout picks between them by a setting. Each layout carries its own column and row
 * counts, widths and cell texts, with headings in row 0. The tests compare the order of days, the
 * duration texts and single rows, and verify that no cell is left empty.
 */
#include "billing/daytable.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Row 0 is skipped as the heading. A cell that is no number would come out as 0, which is in none
// of the expected lists.
QList<int> column(const GridLayout& g, int col) {
    QList<int> days;
    for (int r = 1; r < g.rows; ++r)
        days.append(g.cells[r][col].toInt());
    return days;
}

// Both ends are included. Joining two runs describes a period that wraps, such as 21 to 31 and
// then 1 to 20.
QList<int> run(int from, int to) {
    QList<int> days;
    for (int d = from; d <= to; ++d)
        days.append(d);
    return days;
}

// Every cell of the layout holds text: nothing of an earlier layout can show.
void verifyFilled(const GridLayout& g) {
    // The stated counts must agree with the lists, since code that fills a table from them would
    // otherwise index past an end.
    QCOMPARE(g.cells.size(), g.rows);
    QCOMPARE(g.widths.size(), g.cols);
    for (const QStringList& row : g.cells) {
        QCOMPARE(row.size(), g.cols);
        for (const QString& cell : row)
            QVERIFY(!cell.isEmpty());
    }
}

} // namespace

class TestDaytable : public QObject {
    Q_OBJECT
private slots:
    void oneColumnLayout();
    void oneColumnDays_data();
    void oneColumnDays();
    void twoColumnLayout();
    void twoColumnDays_data();
    void twoColumnDays();
    void durations();
    void allZero();
    void gridsetChoosesTheLayout_data();
    void gridsetChoosesTheLayout();
};

void TestDaytable::oneColumnLayout() {
    const GridLayout g = grid1col(1, {});
    QCOMPARE(g.cols, 3);
    // One heading and 31 days; the count does not depend on the length of the month.
    QCOMPARE(g.rows, 32);
    QCOMPARE(g.widths, (QList<int>{300, 1300, 1250}));
    QCOMPARE(g.cells[0], (QStringList{u"日付"_s, u"時間"_s, u"累計時間"_s}));
    verifyFilled(g);
}

void TestDaytable::oneColumnDays_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("days");

    QTest::newRow("start 1 lists the calendar month") << 1 << run(1, 31);
    // 11 days up to 31 and 20 more from 1 make up the 31 rows.
    QTest::newRow("start 21 lists 21 to 31 then 1 to 20") << 21 << run(21, 31) + run(1, 20);
    QTest::newRow("start 31 lists 31 then 1 to 30") << 31 << run(31, 31) + run(1, 30);
    // Any start outside 1 to 31 falls back to 1; the next two rows cover a negative and a too
    // large one.
    QTest::newRow("a start day of 0 from a hand-edited setting reads as 1") << 0 << run(1, 31);
    QTest::newRow("a negative start day reads as 1") << -5 << run(1, 31);
    QTest::newRow("a start day above 31 reads as 1") << 40 << run(1, 31);
}

void TestDaytable::oneColumnDays() {
    QFETCH(int, start);
    QFETCH(QList<int>, days);
    const GridLayout g = grid1col(static_cast<qint16>(start), {});
    QCOMPARE(column(g, 0), days);
    verifyFilled(g);
}

void TestDaytable::twoColumnLayout() {
    const GridLayout g = grid2col(1, {});
    QCOMPARE(g.cols, 4);
    // One heading and 16 rows. Two halves of 16 give 32 places for 31 days, so one day is shown
    // twice.
    QCOMPARE(g.rows, 17);
    QCOMPARE(g.widths, (QList<int>{280, 1150, 280, 1150}));
    QCOMPARE(g.cells[0], (QStringList{u"日付"_s, u"時間"_s, u"日付"_s, u"時間"_s}));
    verifyFilled(g);
}

void TestDaytable::twoColumnDays_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("right");

    // The 16th day of the period closes the left half and opens the right one; here that is day
    // 16.
    QTest::newRow("start 1: 1 to 16 beside 16 to 31") << 1 << run(1, 16) << run(16, 31);
    // Days 20 to 31 fill 12 rows and 1 to 4 the other four. The right half then begins with day 4
    // again.
    QTest::newRow("start 20: the left half wraps after 31, the right half starts at 4")
        << 20 << run(20, 31) + run(1, 4) << run(4, 19);
    QTest::newRow("start 31: 31 and 1 to 15 beside 15 to 30") << 31 << run(31, 31) + run(1, 15) << run(15, 30);
    // Days 17 to 31 fill 15 rows, so day 1 takes the last row on the left and the first on the
    // right.
    QTest::newRow("start 17: the right half wraps after 31") << 17 << run(17, 31) + run(1, 1) << run(1, 16);
    QTest::newRow("a start day of 0 reads as 1") << 0 << run(1, 16) << run(16, 31);
}

void TestDaytable::twoColumnDays() {
    QFETCH(int, start);
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, right);
    const GridLayout g = grid2col(static_cast<qint16>(start), {});
    QCOMPARE(column(g, 0), left);
    QCOMPARE(column(g, 2), right);
    verifyFilled(g);
}

// The days sit around the limits where minutes and hours start to appear: 59, 60, 3600 and 3661
// seconds. Leading units are left out when they are zero, while the units after the first have two
// digits.
void TestDaytable::durations() {
    DayTotals days;
    days[0] = fixedSeconds(100000); // no day: never shown, never in the running total
    days[21] = fixedSeconds(59);
    days[22] = fixedSeconds(60);
    days[23] = fixedSeconds(3600);
    days[24] = fixedSeconds(3661);
    days[1] = fixedSeconds(180007); // brings the running total to 187387 seconds
    days[20] = kFixedOne / 2;

    const GridLayout one = grid1col(21, days);
    QCOMPARE(one.cells[1], (QStringList{u"21"_s, u"59秒"_s, u"59秒"_s}));
    QCOMPARE(one.cells[2], (QStringList{u"22"_s, u"1分00秒"_s, u"1分59秒"_s}));
    QCOMPARE(one.cells[3], (QStringList{u"23"_s, u"1時間00分00秒"_s, u"1時間01分59秒"_s}));
    // The running total is 59 + 60 + 3600 + 3661 = 7380 seconds, which is 2 hours 3 minutes.
    QCOMPARE(one.cells[4], (QStringList{u"24"_s, u"1時間01分01秒"_s, u"2時間03分00秒"_s}));
    QCOMPARE(one.cells[11], (QStringList{u"31"_s, u"0秒"_s, u"2時間03分00秒"_s}));
    // Row 12 follows day 31. Hours go on past 24 instead of turning into days: 187387 seconds are
    // 52 hours, 3 minutes and 7 seconds.
    QCOMPARE(one.cells[12], (QStringList{u"1"_s, u"50時間00分07秒"_s, u"52時間03分07秒"_s}));
    QCOMPARE(one.cells[31], (QStringList{u"20"_s, u"0.5秒"_s, u"52時間03分07.5秒"_s}));

    // The right half begins 15 days after 21, that is 36 - 31 = day 5.
    const GridLayout two = grid2col(21, days);
    // Left day 21 with right day 5; left day 1 (row 12) with right day 16.
    QCOMPARE(two.cells[1], (QStringList{u"21"_s, u"59秒"_s, u"5"_s, u"0秒"_s}));
    QCOMPARE(two.cells[11], (QStringList{u"31"_s, u"0秒"_s, u"15"_s, u"0秒"_s}));
    QCOMPARE(two.cells[12], (QStringList{u"1"_s, u"50時間00分07秒"_s, u"16"_s, u"0秒"_s}));
    QCOMPARE(two.cells[16], (QStringList{u"5"_s, u"0秒"_s, u"20"_s, u"0.5秒"_s}));
}

// A day without time reads 0秒 and not an empty text, which is what lets verifyFilled ask for text
// in each cell.
void TestDaytable::allZero() {
    const GridLayout one = grid1col(5, {});
    const GridLayout two = grid2col(5, {});
    for (int r = 1; r < one.rows; ++r) {
        QCOMPARE(one.cells[r][1], u"0秒"_s);
        QCOMPARE(one.cells[r][2], u"0秒"_s);
    }
    for (int r = 1; r < two.rows; ++r) {
        QCOMPARE(two.cells[r][1], u"0秒"_s);
        QCOMPARE(two.cells[r][3], u"0秒"_s);
    }
}

void TestDaytable::gridsetChoosesTheLayout_data() {
    QTest::addColumn<int>("gridset");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("third"); // the third day of a period from day 5: day 7, of one hour
    QTest::addColumn<QStringList>("last");  // the table's last row

    const QList<int> one{300, 1300, 1250};
    const QList<int> two{280, 1150, 280, 1150};
    const QStringList oneThird{u"7"_s, u"1時間00分00秒"_s, u"1時間00分00秒"_s};
    // Day 4 closes a period that starts on day 5. It has no time of its own, but the running total
    // keeps the hour of day 7.
    const QStringList oneLast{u"4"_s, u"0秒"_s, u"1時間00分00秒"_s};
    // The right half starts at day 20, so its third row is day 22, beside day 7.
    const QStringList twoThird{u"7"_s, u"1時間00分00秒"_s, u"22"_s, u"0秒"_s};
    const QStringList twoLast{u"20"_s, u"0秒"_s, u"4"_s, u"0秒"_s};
    QTest::newRow("gridset 1 is the one-column table") << 1 << one << oneThird << oneLast;
    QTest::newRow("gridset 2 is the two-column table") << 2 << two << twoThird << twoLast;
    // Only 1 selects the one-column table; this row and the next try a value on either side of the
    // valid pair.
    QTest::newRow("a hand-edited gridset 0 is the two-column table") << 0 << two << twoThird << twoLast;
    QTest::newRow("a hand-edited gridset 3 is the two-column table") << 3 << two << twoThird << twoLast;
}

// The report and the window both take their table from this choice.
void TestDaytable::gridsetChoosesTheLayout() {
    QFETCH(int, gridset);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, third);
    QFETCH(QStringList, last);
    DayTotals days;
    days[7] = fixedSeconds(3600);
    const GridLayout chosen = dayGridLayout(static_cast<qint16>(gridset), 5, days);
    QCOMPARE(chosen.cols, widths.size());
    // The two layouts differ in number and size of widths, so this alone tells which one was
    // chosen.
    QCOMPARE(chosen.widths, widths);
    QCOMPARE(chosen.cells[3], third);
    QCOMPARE(chosen.cells.constLast(), last);
    verifyFilled(chosen);
}

QTEST_GUILESS_MAIN(TestDaytable)
#include "test_daytable.moc"
