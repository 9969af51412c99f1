#pragma once
// The billing period on display. A period runs from the start day of the
// display month to the day before the start day of the month after it, and is
// named by its display month.

#include "core/state.h"

#include <QDate>

// The four fields that name a period, as they go into the state.
struct PeriodFields {
    QString dispyear;
    QString dispmonth;
    qint16 nextyear = 0;
    qint16 nextmonth = 0;
};

// The period that holds `today`. On the start day itself the period that began
// in the previous month is still the one shown.
PeriodFields periodfortoday(const QDate& today, qint16 start);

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
PeriodFields periodfortexts(const QString& yearText, const QString& monthText);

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

PeriodRule periodrule(const State& st);

void todayperiod(State& st, const QDate& today);
void setperiod(State& st, const QString& yearText, const QString& monthText);

// True when the date (year, month, day as numbers) lies in the period.
bool inperiod(const State& st, double year, double month, double day);
