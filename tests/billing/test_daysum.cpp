/*
 * Checks how the connect times of history lines are added up per day of a billing period, leaving
 * out lines that coincide with another program's connections. The table tests turn dates, times
 * and numbers into lines with historyText, take the rule from a periodState, and compare the
 * totals of dayTotals with a map of expected days. One test runs the daysum step on a State
 * instead, where line counts and totals of an earlier run come into play, and another reads its
 * lines from cp932 files. Expected values are written in seconds and converted with fixedSeconds.
 */
#include "billing/daysum.h"
#include "billing_support.h"
#include "core/files.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using DayMap = QMap<int, qint64>; // day -> expected ten-thousandths of a second

namespace {

// Kept without padding; numberField makes the form that is compared with a line's number field.
const QString kMsn = u"0570012345"_s;
const QString kMsn2 = u"0120999999"_s;

// Walks all slots from 0 to 31 and wants 0 for a day the map does not name, so a connection
// counted on a wrong day fails as well as a missing one. Slot 0 belongs to no day and must be 0
// here too.
void compareTotals(const DayTotals& totals, const DayMap& expected) {
    for (int d = 0; d < 32; ++d) {
        const qint64 want = expected.value(d, 0);
        // QFAIL returns from this helper only, not from the test that called it, so the callers
        // make the comparison their last statement.
        if (totals[d] != want)
            QFAIL(qPrintable(u"day %1: got %2, expected %3"_s.arg(d).arg(totals[d]).arg(want)));
    }
}

} // namespace

class TestDaysum : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void numbers_data();
    void numbers();
    void stepReadsOnlyLoadedLines();
    void cp932FilesCountCharacters();
};

void TestDaysum::totals_data() {
    QTest::addColumn<QString>("dispmonth");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<DayMap>("expected");

    // Passes the date and times on as written, even malformed ones, and uses kMsn throughout, so
    // the number does not decide any row of this table.
    const auto line = [](const char* date, const char* from, const char* to) {
        return historyText(kMsn, QString::fromLatin1(date), QString::fromLatin1(from), QString::fromLatin1(to));
    };

    // 600 s up to midnight and 600 s after it. Day 21 is not in the map, so it must stay 0.
    QTest::newRow("a connection past midnight counts 1200 seconds on its connect day")
        << "5" << 1 << QStringList{line("1997.05.20", "23:50:00", "00:10:00")} << QStringList{}
        << DayMap{{20, fixedSeconds(1200)}};
    // A day is added only when the disconnect time is the earlier one; adding it for equal times
    // would count 86400 s. The other entry's midpoint, 10:00:00, lies before the second line and
    // leaves its 5 s alone.
    QTest::newRow("equal connect and disconnect times count 0 and do not wrap")
        << "5" << 1
        << QStringList{line("1997.05.20", "10:00:00", "10:00:00"), line("1997.05.20", "11:00:00", "11:00:05")}
        << QStringList{line("1997.05.20", "09:00:00", "11:00:00")} << DayMap{{20, fixedSeconds(5)}};
    // The four durations are 10, 20, 40 and 80 s, so a wrong total tells which line slipped in.
    // May and June can share one table because a period holds each day number at most once.
    QTest::newRow("start 10 in May: 10 May and 9 June count, 9 May and 10 June do not")
        << "5" << 10
        << QStringList{line("1997.05.10", "10:00:00", "10:00:10"), line("1997.06.09", "10:00:00", "10:00:20"),
                       line("1997.05.09", "10:00:00", "10:00:40"), line("1997.06.10", "10:00:00", "10:01:20")}
        << QStringList{} << DayMap{{10, fixedSeconds(10)}, {9, fixedSeconds(20)}};
    QTest::newRow("display month 04 selects the same lines as 4")
        << "04" << 1 << QStringList{line("1997.04.03", "10:00:00", "10:00:30")} << QStringList{}
        << DayMap{{3, fixedSeconds(30)}};
    QTest::newRow("a date field with a blank in it reads as its number")
        << "5" << 1 << QStringList{line("1997. 5. 3", "10:00:00", "10:00:30")} << QStringList{}
        << DayMap{{3, fixedSeconds(30)}};
    QTest::newRow("days of one day add up")
        << "5" << 1
        << QStringList{line("1997.05.03", "10:00:00", "10:00:30"), line("1997.05.03", "12:00:00", "12:01:00")}
        << QStringList{} << DayMap{{3, fixedSeconds(90)}};
    // The connect date alone decides: the disconnect falls on 10 June, outside the period, yet its
    // 60 s join the 60 s before midnight.
    QTest::newRow("a past-midnight connection on the period's last day stays on that day")
        << "5" << 10 << QStringList{line("1997.06.09", "23:59:00", "00:01:00")} << QStringList{}
        << DayMap{{9, fixedSeconds(120)}};

    // The other entry runs from 10:00 to 10:20, so its midpoint is 10:10, inside the first line.
    // That line is dropped whole, not shortened; the 21st has no entry of its own date and keeps
    // its 1800 s.
    QTest::newRow("an other-program midpoint inside excludes the connection but not the next line")
        << "5" << 1
        << QStringList{line("1997.05.20", "10:00:00", "10:30:00"), line("1997.05.21", "10:00:00", "10:30:00")}
        << QStringList{line("1997.05.20", "10:00:00", "10:20:00")} << DayMap{{21, fixedSeconds(1800)}};
    // The midpoint 10:10 equals the connect time. Exclusion needs it strictly between the two
    // times, and the next row checks the same at the other end.
    QTest::newRow("a midpoint on the connect time does not exclude")
        << "5" << 1 << QStringList{line("1997.05.20", "10:10:00", "10:30:00")}
        << QStringList{line("1997.05.20", "10:00:00", "10:20:00")} << DayMap{{20, fixedSeconds(1200)}};
    QTest::newRow("a midpoint on the disconnect time does not exclude")
        << "5" << 1 << QStringList{line("1997.05.20", "10:00:00", "10:10:00")}
        << QStringList{line("1997.05.20", "10:00:00", "10:20:00")} << DayMap{{20, fixedSeconds(600)}};
    // The second entry has the same day number in another month, so comparing days alone would
    // wrongly exclude the line.
    QTest::newRow("an other-program entry of another date does not exclude")
        << "5" << 1 << QStringList{line("1997.05.20", "10:00:00", "10:30:00")}
        << QStringList{line("1997.05.19", "10:00:00", "10:20:00"), line("1997.04.20", "10:00:00", "10:20:00")}
        << DayMap{{20, fixedSeconds(1800)}};
    // The midpoint is 10:00:00.5. Cut to whole seconds it would sit on the edge of the first line
    // and exclude nothing, so the half must be kept.
    QTest::newRow("a half-second midpoint excludes the one-second connection around it only")
        << "5" << 1
        << QStringList{line("1997.05.20", "10:00:00", "10:00:01"), line("1997.05.20", "10:00:01", "10:00:02")}
        << QStringList{line("1997.05.20", "10:00:00", "10:00:01")} << DayMap{{20, fixedSeconds(1)}};
    // The midpoints are 20:01, 12:01 and 08:01. The first line is excluded by the last entry and
    // the second by the first, so a search that stops early or expects sorted entries fails; the
    // 14:00 line keeps its 600 s.
    QTest::newRow("any of several same-date entries can exclude, whatever their order")
        << "5" << 1
        << QStringList{line("1997.05.20", "08:00:00", "08:10:00"), line("1997.05.20", "20:00:00", "20:10:00"),
                       line("1997.05.20", "14:00:00", "14:10:00")}
        << QStringList{line("1997.05.20", "20:00:00", "20:02:00"), line("1997.05.20", "12:00:00", "12:02:00"),
                       line("1997.05.20", "08:00:00", "08:02:00")}
        << DayMap{{20, fixedSeconds(600)}};
    // 23:50 plus half of 1200 s is 86400 s, counted from the start of the connect day. The first
    // line runs from 86100 to 86700 and is excluded; the second, from 0 to 600, is not, so the
    // midpoint must not wrap to 0.
    QTest::newRow("an other-program connection past midnight has its midpoint at the end of the day")
        << "5" << 1
        << QStringList{line("1997.05.20", "23:55:00", "00:05:00"), line("1997.05.20", "00:00:00", "00:10:00")}
        << QStringList{line("1997.05.20", "23:50:00", "00:10:00")} << DayMap{{20, fixedSeconds(600)}};
    QTest::newRow("other-program entries exclude on both months of a period from the 10th")
        << "5" << 10
        << QStringList{line("1997.05.10", "10:00:00", "10:30:00"), line("1997.06.09", "10:00:00", "10:30:00"),
                       line("1997.06.08", "10:00:00", "10:30:00")}
        << QStringList{line("1997.05.10", "10:00:00", "10:20:00"), line("1997.06.09", "10:00:00", "10:20:00"),
                       line("1997.06.10", "10:00:00", "10:20:00"), line("1997.05.09", "10:00:00", "10:20:00")}
        << DayMap{{8, fixedSeconds(1800)}};
    // Exclusion compares the dates as written, while counting reads them as numbers. The second
    // line has the midpoint 11:10 inside it but writes its date with zeros, so it is kept and
    // still counts on day 3.
    QTest::newRow("an other-program date with blanks excludes a line written the same way")
        << "5" << 1
        << QStringList{line("1997. 5. 3", "10:00:00", "10:30:00"), line("1997.05.03", "11:00:00", "11:30:00")}
        << QStringList{line("1997. 5. 3", "10:00:00", "10:20:00"), line("1997. 5. 3", "11:00:00", "11:20:00")}
        << DayMap{{3, fixedSeconds(1800)}};
    QTest::newRow("an unreadable other-program line excludes nothing")
        << "5" << 1 << QStringList{line("1997.05.20", "10:00:00", "10:30:00")}
        << QStringList{line("1997.05.20", "ab:cd:ef", "10:20:00"), QString(), u"short"_s}
        << DayMap{{20, fixedSeconds(1800)}};

    // With start day 1 the next month gives the days below 1. Day 0 would pass that comparison, so
    // the day needs its own lower limit.
    QTest::newRow("a day 00 in the next month's part is passed over")
        << "5" << 1
        << QStringList{line("1997.06.00", "10:00:00", "10:00:30"), line("1997.05.02", "10:00:00", "10:00:07")}
        << QStringList{} << DayMap{{2, fixedSeconds(7)}};
    // Days 32 and 99 lie beyond the last slot, 31, and must be stopped before they serve as an
    // index. The day text ".5" is no whole day.
    QTest::newRow("a day 32 or a fractional day is passed over")
        << "5" << 1
        << QStringList{line("1997.05.32", "10:00:00", "10:00:30"), line("1997.05.99", "10:00:00", "10:00:30"),
                       line("1997.06..5", "10:00:00", "10:00:30"), line("1997.05.02", "10:00:00", "10:00:07")}
        << QStringList{} << DayMap{{2, fixedSeconds(7)}};
    // A blank before a single digit is accepted, as the last line's 7 s show; a part of blanks
    // alone is not.
    QTest::newRow("letters or missing digits in a time pass the line over")
        << "5" << 1
        << QStringList{line("1997.05.02", "1a:00:00", "10:00:30"), line("1997.05.02", "10:00:00", "10:  :30"),
                       line("1997.05.02", "10:00:00", "10:00"), line("1997.05.02", " 9:00:00", " 9:00:07")}
        << QStringList{} << DayMap{{2, fixedSeconds(7)}};
    // Without the range check the first line would give 0 - 356400 + 86400 = -270000 s and pull
    // the day's total below zero.
    QTest::newRow("a time past 23:59:59 passes the line over instead of counting a negative duration")
        << "5" << 1
        << QStringList{line("1997.05.02", "99:00:00", "00:00:00"), line("1997.05.02", "10:60:00", "10:00:30"),
                       line("1997.05.02", "10:00:00", "10:00:07")}
        << QStringList{} << DayMap{{2, fixedSeconds(7)}};
    // The third line has a full number field of 30 characters but a date one character short.
    QTest::newRow("empty and short lines are passed over")
        << "5" << 1 << QStringList{QString(), u"0570012345"_s, kMsn.leftJustified(30) + u"1997.05.0"_s} << QStringList{}
        << DayMap{};
}

void TestDaysum::totals() {
    QFETCH(QString, dispmonth);
    QFETCH(int, start);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, others);
    QFETCH(DayMap, expected);
    const State st = periodState(u"1997"_s, dispmonth, static_cast<qint16>(start));
    compareTotals(dayTotals(lines, others, periodRule(st), numberField(kMsn), QString()), expected);
}

void TestDaysum::numbers_data() {
    QTest::addColumn<QString>("telno");
    QTest::addColumn<QString>("telno2");
    QTest::addColumn<qint64>("seconds");

    // The lines: 10 s to kMsn, 20 s to kMsn2, 40 s to "4", 80 s to "04".
    QTest::newRow("only telno counts when telno2 is empty") << numberField(kMsn) << QString() << qint64(10);
    QTest::newRow("a line dialled to telno2 counts") << numberField(u"9"_s) << numberField(kMsn2) << qint64(20);
    QTest::newRow("lines of both numbers count") << numberField(kMsn) << numberField(kMsn2) << qint64(30);
    // Both comparisons hit the same line; adding per number instead of per line would give 20.
    QTest::newRow("a line equal to both numbers counts once") << numberField(kMsn) << numberField(kMsn) << qint64(10);
    QTest::newRow("number 4 is not number 04") << numberField(u"4"_s) << QString() << qint64(40);
    // Both numbers occur in the lines, but these two lack the padding of the field, so neither is
    // equal to it.
    QTest::newRow("the number field is compared with its trailing spaces") << kMsn << u"04"_s << qint64(0);
    // An empty number selects no line; it does not stand for every number.
    QTest::newRow("no selected number counts nothing") << QString() << QString() << qint64(0);
}

void TestDaysum::numbers() {
    QFETCH(QString, telno);
    QFETCH(QString, telno2);
    QFETCH(qint64, seconds);
    const QStringList lines{
        historyText(kMsn, u"1997.05.02"_s, u"10:00:00"_s, u"10:00:10"_s),
        historyText(kMsn2, u"1997.05.02"_s, u"11:00:00"_s, u"11:00:20"_s),
        historyText(u"4"_s, u"1997.05.02"_s, u"12:00:00"_s, u"12:00:40"_s),
        historyText(u"04"_s, u"1997.05.02"_s, u"13:00:00"_s, u"13:01:20"_s),
    };
    const State st = periodState(u"1997"_s, u"05"_s, 1);
    const DayTotals totals = dayTotals(lines, {}, periodRule(st), telno, telno2);
    compareTotals(totals, seconds ? DayMap{{2, fixedSeconds(seconds)}} : DayMap{});
}

void TestDaysum::stepReadsOnlyLoadedLines() {
    State st = periodState(u"1997"_s, u"5"_s, 1);
    st.telno = numberField(kMsn);
    // With all slots filled, the zeros checked below can only come from the step clearing days 1
    // to 31 before it adds.
    st.daytotal.fill(fixedSeconds(99)); // stale totals of an earlier run
    st.msnlines = {historyText(kMsn, u"1997.05.02"_s, u"10:00:00"_s, u"10:00:10"_s),
                   historyText(kMsn, u"1997.05.03"_s, u"10:00:00"_s, u"10:00:10"_s)};
    st.msncount = 1;
    // The midpoint 10:00:01 lies inside the first line, so this entry excludes it once it is
    // loaded. Its number is "x": the other program's number plays no part.
    st.phonelines = QStringList{historyText(u"x"_s, u"1997.05.02"_s, u"10:00:00"_s, u"10:00:02"_s)};
    st.phonecount = 0;
    daysum(st);
    QCOMPARE(st.daytotal[0], fixedSeconds(99)); // belongs to no day: not touched
    QCOMPARE(st.daytotal[2], fixedSeconds(10)); // the other line is not loaded, so it excludes nothing
    QCOMPARE(st.daytotal[3], Fixed{0});         // beyond msncount
    QCOMPARE(st.daytotal[31], Fixed{0});

    // Loading the entry turns the 10 s of day 2 into 0. The second run also shows that totals
    // start afresh instead of adding up.
    st.phonecount = 1;
    daysum(st);
    QCOMPARE(st.daytotal[2], Fixed{0});

    // Counts that claim more than the lists hold read what is there.
    st.msncount = 500;
    st.phonecount = 500;
    daysum(st);
    QCOMPARE(st.daytotal[2], Fixed{0});
    // Day 3 counts now that its line is within msncount; the count is held to the list's two
    // lines, not followed to 500.
    QCOMPARE(st.daytotal[3], fixedSeconds(10));
}

void TestDaysum::cp932FilesCountCharacters() {
    // The ideographic space and the tilde take two bytes each in the files;
    // the fields are found by characters.
    QStringList lines;
    QStringList others;
    QVERIFY(files::readTextLines(QStringLiteral(DOZU_TEST_DATA "/billing/msnlog.txt"), files::Decoding::Cp932, lines));
    QVERIFY(files::readTextLines(QStringLiteral(DOZU_TEST_DATA "/billing/other.txt"), files::Decoding::Cp932, others));
    QCOMPARE(lines.size(), 4);
    const State st = periodState(u"1997"_s, u"5"_s, 10);
    // Start 10 makes the period 10 May to 9 June. The expected 2700 s of day 12 are 23:30 to
    // 00:15; the excluded connection is just as long, so counting both would give 5400.
    const DayTotals totals = dayTotals(lines, others, periodRule(st), numberField(kMsn), QString());
    // 12 May 20:00-20:45 is excluded by the other program's 20:10-20:20;
    // 12 May 23:30-00:15 counts on the 12th; 3 June 09:00-09:00:30 counts; 10 June is out.
    compareTotals(totals, DayMap{{12, fixedSeconds(2700)}, {3, fixedSeconds(30)}});
}

QTEST_GUILESS_MAIN(TestDaysum)
#include "test_daysum.moc"
