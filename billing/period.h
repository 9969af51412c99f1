#pragma once
// The billing period on display. A period runs from the start day of the
// display month to the day before the start day of the month after it, and is
// named by its display month.

#include "core/state.h"

#include <QDate>
#include <QList>
#include <array>

// The four fields that name a period, as they go into the state.
struct PeriodFields {
    QString dispyear;
    QString dispmonth;
    qint16 nextyear = 0;
    qint16 nextmonth = 0;
};

// The start day as every computation of a period takes it. Only a hand-edited
// setting holds one outside 1 to 31; it means day 1, the calendar month, in the
// period, the day table, the graphs and the report alike.
qint16 startDay(qint16 start);

// The 31 day numbers in the order of a period from the start day: the start
// day to 31, then 1 to the day before it. From day 1 this is calendar order.
std::array<int, 31> periodOrder(qint16 start);

// The period that holds `today`. On the start day itself the period that began
// in the previous month is still the one shown.
PeriodFields periodForToday(const QDate& today, qint16 start);

// The first day of the billing period before the one that holds `today`:
// the start day of the month before that period's display month, or the 1st
// of the month after it when that month has no such day.
QDate previousPeriodStart(const QDate& today, qint16 start);

// The year and month after the month of a year text and a month text: the
// month's value plus one, where only 13 wraps to January of the next year (a
// month text "13" gives month 14, which no line has). nullopt when either
// number cannot be held in 16 bits; the year/month dialog refuses such texts.
struct YearMonth {
    qint16 year = 0;
    qint16 month = 0;
};
std::optional<YearMonth> monthAfter(const QString& yearText, const QString& monthText);

// The period of a year and month typed by the user; the texts are kept as they
// stand. When the month after them cannot be held in 16 bits, the next year and
// month are both 0, which no real date matches.
PeriodFields periodForTexts(const QString& yearText, const QString& monthText);

// The period rule with the display texts already read as numbers, so a caller
// testing many dates reads them once.
struct PeriodRule {
    double year = 0;
    double month = 0;
    qint16 nextyear = 0;
    qint16 nextmonth = 0;
    qint16 start = 0;

    bool contains(double y, double m, double d) const;
};

// The rule of the state's period, with its start day taken by startDay.
PeriodRule periodRule(const State& st);

// One day of a period that the calendar has: its day number (the entry of the
// day totals) and its date.
struct PeriodDay {
    int day = 0;
    QDate date;
};

// The days of the period in order: from the start day to the end of the
// display month, then from the 1st of the month after it to the day before the
// start day (only days that month has). Empty when the display texts name no
// real month.
QList<PeriodDay> periodDays(const PeriodRule& period);

void todayperiod(State& st, const QDate& today);
void setperiod(State& st, const QString& yearText, const QString& monthText);
