/*
 * Checks how a billing period is found from today's date or from typed year and month texts, and
 * which days belong to it. periodForToday and periodForTexts return the fields by themselves,
 * while todayperiod and setperiod write them into a State. periodRule then takes the state's
 * period and start day together, so both must be set before it is called, and its contains and
 * periodDays have to agree on the days. A period runs from the start day of the display month to
 * the day before the start day of the month after.
 */
#include "billing/period.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestPeriod : public QObject {
    Q_OBJECT
private slots:
    void todayperiodForms_data();
    void todayperiodForms();
    void setperiodKeepsTextsAndFindsNextMonth_data();
    void setperiodKeepsTextsAndFindsNextMonth();
    void stepsWriteTheState();
    void periodRuleDecidesTheDays_data();
    void periodRuleDecidesTheDays();
    void periodDaysWalkTheCalendarDays_data();
    void periodDaysWalkTheCalendarDays();
    void aStartDayOutsideTheMonthIsDayOne_data();
    void aStartDayOutsideTheMonthIsDayOne();
    void thePeriodBeforeTodaysBeginsOnItsStartDay_data();
    void thePeriodBeforeTodaysBeginsOnItsStartDay();
};

// Where a user new to a shared log begins: the first day of the period
// before the one on display today.
void TestPeriod::thePeriodBeforeTodaysBeginsOnItsStartDay_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("start");
    QTest::addColumn<QDate>("begins");
    QTest::newRow("start day 1, mid-month: the month before") << QDate(1997, 4, 20) << 1 << QDate(1997, 3, 1);
    // On its start day the new period is not shown yet: 1 April still shows March, and the period
    // before that begins on 1 February.
    QTest::newRow("start day 1 on the 1st: the month before the one shown")
        << QDate(1997, 4, 1) << 1 << QDate(1997, 2, 1);
    // 16 May is past day 15, so the period shown began on 15 May and the one before it on 15
    // April.
    QTest::newRow("after the start day: the start day a month back") << QDate(1997, 5, 16) << 15 << QDate(1997, 4, 15);
    QTest::newRow("on the start day: two months back") << QDate(1997, 5, 15) << 15 << QDate(1997, 3, 15);
    // 10 January comes before day 20, so the period shown began on 20 December 1997; one more
    // month back stays in 1997.
    QTest::newRow("January reaches into the year before") << QDate(1998, 1, 10) << 20 << QDate(1997, 11, 20);
    // 10 April shows the period of March, and the one before would begin on 30 February. No such
    // day exists, so its first real day is 1 March.
    QTest::newRow("a start day February lacks begins with March") << QDate(1997, 4, 10) << 30 << QDate(1997, 3, 1);
    QTest::newRow("a start day outside 1 to 31 is day 1") << QDate(1997, 4, 20) << 0 << QDate(1997, 3, 1);
}

void TestPeriod::thePeriodBeforeTodaysBeginsOnItsStartDay() {
    QFETCH(QDate, today);
    QFETCH(int, start);
    QFETCH(QDate, begins);
    QCOMPARE(previousPeriodStart(today, static_cast<qint16>(start)), begins);
}

void TestPeriod::todayperiodForms_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("dispyear");
    QTest::addColumn<QString>("dispmonth");
    QTest::addColumn<int>("nextyear");
    QTest::addColumn<int>("nextmonth");

    // The two branches write the month differently: "05" when today is past the start day, a plain
    // "4" when it is not. Code that compares display months must therefore read them as numbers.
    QTest::newRow("the day after the start day shows this month with two digits") << QDate(1997, 5, 16) << 15 << "1997"
                                                                                  << "05" << 1997 << 6;
    QTest::newRow("the start day itself shows the previous month as a plain number")
        << QDate(1997, 5, 15) << 15 << "1997"
        << "4" << 1997 << 5;
    QTest::newRow("a day before the start day shows the previous month") << QDate(1997, 5, 3) << 15 << "1997"
                                                                         << "4" << 1997 << 5;
    QTest::newRow("start 1 on the first of the month shows the previous month") << QDate(1997, 5, 1) << 1 << "1997"
                                                                                << "4" << 1997 << 5;
    QTest::newRow("start 1 from the second on shows this month") << QDate(1997, 5, 2) << 1 << "1997"
                                                                 << "05" << 1997 << 6;
    // No day is later than 31, so with this start day the current month is not shown on any of its
    // days.
    QTest::newRow("start 31 on the 31st still shows the previous month") << QDate(1997, 5, 31) << 31 << "1997"
                                                                         << "4" << 1997 << 5;
    QTest::newRow("start 31 on a 30-day month's last day shows the month before") << QDate(1997, 7, 30) << 31 << "1997"
                                                                                  << "6" << 1997 << 7;
    QTest::newRow("October before the start day shows 9 without a zero") << QDate(1997, 10, 5) << 10 << "1997"
                                                                         << "9" << 1997 << 10;
    QTest::newRow("November after the start day shows 11 and next month 12") << QDate(1997, 11, 20) << 10 << "1997"
                                                                             << "11" << 1997 << 12;
    // Going back from January lowers the display year too, while the next month is today's own
    // month, in 1998.
    QTest::newRow("January before the start day falls back to December of the year before")
        << QDate(1998, 1, 10) << 20 << "1997"
        << "12" << 1998 << 1;
    QTest::newRow("January on start 1 the first falls back to December") << QDate(1998, 1, 1) << 1 << "1997"
                                                                         << "12" << 1998 << 1;
    // Here the year changes on the other side: the display month stays in 1997 and the next one is
    // January 1998.
    QTest::newRow("December after the start day runs into January of the next year")
        << QDate(1997, 12, 25) << 20 << "1997"
        << "12" << 1998 << 1;
    // The display year is a text padded to four digits; nextyear is a number and stays 999.
    QTest::newRow("a year before 1000 is written with four digits") << QDate(999, 1, 5) << 10 << "0998"
                                                                    << "12" << 999 << 1;
}

void TestPeriod::todayperiodForms() {
    QFETCH(QDate, today);
    QFETCH(int, start);
    QFETCH(QString, dispyear);
    QFETCH(QString, dispmonth);
    QFETCH(int, nextyear);
    QFETCH(int, nextmonth);
    const PeriodFields p = periodForToday(today, static_cast<qint16>(start));
    QCOMPARE(p.dispyear, dispyear);
    QCOMPARE(p.dispmonth, dispmonth);
    QCOMPARE(int(p.nextyear), nextyear);
    QCOMPARE(int(p.nextmonth), nextmonth);
}

void TestPeriod::setperiodKeepsTextsAndFindsNextMonth_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("nextyear");
    QTest::addColumn<int>("nextmonth");

    QTest::newRow("December runs into January of the next year") << "1997"
                                                                 << "12" << 1998 << 1;
    QTest::newRow("a month with a leading zero is kept as typed") << "1997"
                                                                  << "04" << 1997 << 5;
    // Only 12 wraps to 1; any other month in range just gets 1 added. Such a period is kept, but
    // periodDays finds no days in it.
    QTest::newRow("month 13 is not wrapped and gives 14") << "1997"
                                                          << "13" << 1997 << 14;
    // Blanks do not disturb the reading, 5 still leads to 6, but the stored texts are not trimmed.
    QTest::newRow("blanks around the texts stay in them") << " 1997"
                                                          << "5 " << 1997 << 6;
    // Unreadable texts are no failure here: the month reads as 0, so the next month is 1 in year
    // 0.
    QTest::newRow("texts that are no numbers read as 0") << "abcd"
                                                         << "xy" << 0 << 1;
    // The step past December needs year 32768, one more than 16 bits hold. Year 0 with month 0
    // marks that there is no next month.
    QTest::newRow("a year that cannot pass December in 16 bits gives no next month") << "32767"
                                                                                     << "12" << 0 << 0;
    QTest::newRow("a month beyond 16 bits gives no next month") << "1997"
                                                                << "99999" << 0 << 0;
    QTest::newRow("a year beyond 16 bits gives no next month") << "70000"
                                                               << "5" << 0 << 0;
}

void TestPeriod::setperiodKeepsTextsAndFindsNextMonth() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, nextyear);
    QFETCH(int, nextmonth);
    const PeriodFields p = periodForTexts(year, month);
    QCOMPARE(p.dispyear, year);
    QCOMPARE(p.dispmonth, month);
    QCOMPARE(int(p.nextyear), nextyear);
    QCOMPARE(int(p.nextmonth), nextmonth);
    // The year/month dialog asks the same rule whether it may set the period.
    QCOMPARE(monthAfter(year, month).has_value(), nextmonth != 0);
}

void TestPeriod::stepsWriteTheState() {
    State st;
    // The start day must be in the state before todayperiod runs; with 20, 10 January still
    // belongs to the period of December.
    st.start = 20;
    todayperiod(st, QDate(1998, 1, 10));
    QCOMPARE(st.dispyear, u"1997"_s);
    QCOMPARE(st.dispmonth, u"12"_s);
    QCOMPARE(st.nextyear, qint16(1998));
    QCOMPARE(st.nextmonth, qint16(1));

    // The state still holds the period of December, so the checks below also show that the next
    // month and year are replaced, from 1998 and 1 to 1997 and 5.
    setperiod(st, u"1997"_s, u"04"_s);
    QCOMPARE(st.dispyear, u"1997"_s);
    QCOMPARE(st.dispmonth, u"04"_s);
    QCOMPARE(st.nextyear, qint16(1997));
    QCOMPARE(st.nextmonth, qint16(5));
    QCOMPARE(st.start, qint16(20)); // the start day is not the period's to change
}

void TestPeriod::periodRuleDecidesTheDays_data() {
    QTest::addColumn<QString>("dispmonth");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("inside");

    // The two months are tested in opposite ways: the display month gives the days from the start
    // day on, the next month those before it.
    QTest::newRow("the start day of the display month is inside") << "5" << 10 << 1997 << 5 << 10 << true;
    QTest::newRow("the day before the start day of the display month is outside")
        << "5" << 10 << 1997 << 5 << 9 << false;
    QTest::newRow("the day before the start day of the next month is inside") << "5" << 10 << 1997 << 6 << 9 << true;
    QTest::newRow("the start day of the next month is outside") << "5" << 10 << 1997 << 6 << 10 << false;
    QTest::newRow("a display month with a leading zero is the same month") << "05" << 10 << 1997 << 5 << 31 << true;
    QTest::newRow("the same month of another year is outside") << "5" << 10 << 1996 << 5 << 20 << false;
    // 30 is below 31, so June gives no day at all; by the same comparison the next row takes 30
    // July in. The period is thus 1 to 30 July.
    QTest::newRow("start 31 with a 30-day month: the 30th of the display month is outside")
        << "6" << 31 << 1997 << 6 << 30 << false;
    QTest::newRow("start 31 with a 30-day month: the 30th of the next month is inside")
        << "6" << 31 << 1997 << 7 << 30 << true;
}

void TestPeriod::periodRuleDecidesTheDays() {
    QFETCH(QString, dispmonth);
    QFETCH(int, start);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, inside);
    State st;
    st.start = static_cast<qint16>(start);
    setperiod(st, u"1997"_s, dispmonth);
    QCOMPARE(periodRule(st).contains(year, month, day), inside);
}

void TestPeriod::periodDaysWalkTheCalendarDays_data() {
    QTest::addColumn<QString>("dispmonth");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("start 1 is the calendar month") << "04" << 1 << 30 << QDate(1997, 4, 1) << QDate(1997, 4, 30);
    // 4 to 31 May are 28 days, and 1 to 3 June make it 31.
    QTest::newRow("start 4 runs into the 3rd of the next month")
        << "5" << 4 << 31 << QDate(1997, 5, 4) << QDate(1997, 6, 3);
    // June has no 31st, so the walk begins with 1 July and ends before the 31st: 30 days, all in
    // the next month.
    QTest::newRow("start 31 with a 30-day month is the next month up to its 30th")
        << "6" << 31 << 30 << QDate(1997, 7, 1) << QDate(1997, 7, 30);
    // 30 and 31 January plus the 28 days of February give 30. February ends before day 30 is
    // reached, so the last day is its 28th.
    QTest::newRow("start 30 over February leaves out the days it lacks")
        << "1" << 30 << 30 << QDate(1997, 1, 30) << QDate(1997, 2, 28);
    QTest::newRow("December runs into January of the next year")
        << "12" << 10 << 31 << QDate(1997, 12, 10) << QDate(1998, 1, 9);
    QTest::newRow("start 0 is the period of start 1") << "04" << 0 << 30 << QDate(1997, 4, 1) << QDate(1997, 4, 30);
    QTest::newRow("start 32 is the period of start 1") << "04" << 32 << 30 << QDate(1997, 4, 1) << QDate(1997, 4, 30);
    // The month reads as 0, for which setperiod still finds a next month, 1. The list must be
    // empty all the same, since month 0 has no calendar days.
    QTest::newRow("a month that is no number has no days") << "ab" << 1 << 0 << QDate() << QDate();
    QTest::newRow("month 13 has no days") << "13" << 1 << 0 << QDate() << QDate();
}

void TestPeriod::periodDaysWalkTheCalendarDays() {
    QFETCH(QString, dispmonth);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    State st;
    st.start = static_cast<qint16>(start);
    setperiod(st, u"1997"_s, dispmonth);
    const PeriodRule rule = periodRule(st);
    const QList<PeriodDay> days = periodDays(rule);
    QCOMPARE(days.size(), count);
    // first() and last() must not be called on an empty list, so the rows without days end here.
    if (count == 0)
        return;
    QCOMPARE(days.first().date, first);
    QCOMPARE(days.last().date, last);
    for (qsizetype i = 0; i < days.size(); ++i) {
        // One day after the other, each in the period under its day number.
        QCOMPARE(days[i].day, days[i].date.day());
        // Ties the two views of a period together: a day listed by periodDays must also be
        // accepted by contains.
        QVERIFY(rule.contains(days[i].date.year(), days[i].date.month(), days[i].day));
        if (i > 0)
            QCOMPARE(days[i - 1].date.addDays(1), days[i].date);
    }
}

void TestPeriod::aStartDayOutsideTheMonthIsDayOne_data() {
    QTest::addColumn<int>("start");
    QTest::newRow("start 0") << 0;
    QTest::newRow("start 32") << 32;
    QTest::newRow("start -1") << -1;
    // The lowest qint16 has no positive counterpart in 16 bits, so a check that drops the sign
    // would not bring it into range.
    QTest::newRow("the lowest 16-bit number") << -32768;
}

void TestPeriod::aStartDayOutsideTheMonthIsDayOne() {
    QFETCH(int, start);
    const qint16 odd = static_cast<qint16>(start);
    QCOMPARE(startDay(odd), qint16(1));
    // periodOrder must correct the start day as well, or an odd one would give another order than
    // day 1.
    QCOMPARE(periodOrder(odd), periodOrder(1));
    // On the 1st the period of start day 1 is the one that ended yesterday.
    for (const QDate& today : {QDate(1997, 5, 1), QDate(1997, 1, 1), QDate(1997, 5, 2), QDate(1997, 5, 31)}) {
        // All four fields are compared. The dates take both branches: the 1st falls back a month,
        // in January across the year, while the 2nd and the 31st show their own month.
        const PeriodFields a = periodForToday(today, odd);
        const PeriodFields b = periodForToday(today, 1);
        QCOMPARE(a.dispyear, b.dispyear);
        QCOMPARE(a.dispmonth, b.dispmonth);
        QCOMPARE(a.nextyear, b.nextyear);
        QCOMPARE(a.nextmonth, b.nextmonth);
    }
    State st;
    st.start = odd;
    setperiod(st, u"1997"_s, u"04"_s);
    // The loop runs to 31 although April has 30 days: contains compares numbers and does not ask
    // the calendar, so it accepts 31 April. Leaving out days that do not exist is the work of
    // periodDays.
    for (int day = 1; day <= 31; ++day) {
        QVERIFY(periodRule(st).contains(1997, 4, day));
        // With start day 1 the next month would give the days below 1, so no day of May belongs to
        // the period.
        QVERIFY(!periodRule(st).contains(1997, 5, day));
    }
}

QTEST_GUILESS_MAIN(TestPeriod)
#include "test_period.moc"
