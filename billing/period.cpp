/*
 * Works out the two calendar months a billing period touches, from today's date or from typed
 * texts, and stores them as four State fields. periodRule reads those fields back as numbers, and
 * PeriodRule::contains and periodDays then test or list dates against that rule. The start day is
 * not among the stored fields: todayperiod uses it to pick the display month, while periodRule
 * reads it anew at each call.
 */
#include "billing/period.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

void store(State& st, const PeriodFields& p) {
    st.dispyear = p.dispyear;
    st.dispmonth = p.dispmonth;
    st.nextyear = p.nextyear;
    st.nextmonth = p.nextmonth;
}

} // namespace

qint16 startDay(qint16 start) {
    return start >= 1 && start <= 31 ? start : 1;
}

std::array<int, 31> periodOrder(qint16 start) {
    std::array<int, 31> days{};
    int day = startDay(start);
    for (int& d : days) {
        d = day;
        day = day == 31 ? 1 : day + 1;
    }
    return days;
}

PeriodFields periodForToday(const QDate& today, qint16 start) {
    start = startDay(start);
    const int year = today.year();
    const int month = today.month();
    PeriodFields p;
    // With start 10, 11 April shows April with May as the next month, while 10 April still shows
    // March with April next. Start 31 is never below a day number, so it takes the previous month
    // on every date.
    if (start < today.day()) {
        p.dispyear = padNumber(year, 4);
        p.dispmonth = padNumber(month, 2);
        p.nextyear = static_cast<qint16>(month == 12 ? year + 1 : year);
        p.nextmonth = static_cast<qint16>(month == 12 ? 1 : month + 1);
        return p;
    }
    // The period began in the previous month; its month is written plainly
    // ("4", not "04"), and January falls back to December of the year before.
    p.nextyear = static_cast<qint16>(year);
    p.nextmonth = static_cast<qint16>(month);
    if (month == 1) {
        p.dispyear = padNumber(year - 1, 4);
        p.dispmonth = u"12"_s;
    } else {
        p.dispyear = padNumber(year, 4);
        p.dispmonth = QString::number(month - 1);
    }
    return p;
}

QDate previousPeriodStart(const QDate& today, qint16 start) {
    if (!today.isValid())
        return {};
    start = startDay(start);
    // The display month of today's period, as periodForToday finds it.
    QDate month(today.year(), today.month(), 1);
    // The exact opposite of the test in periodForToday; the two must change together.
    if (start >= today.day())
        month = month.addMonths(-1);
    // With start 31 on 15 April, the display month is March and this is February, which has no
    // 31st, so the result is 1 March.
    const QDate previous = month.addMonths(-1);
    // A start day the month lacks leaves that month's part of the period
    // empty: the period then begins with the month after it.
    if (start > previous.daysInMonth())
        return month;
    return QDate(previous.year(), previous.month(), start);
}

std::optional<YearMonth> monthAfter(const QString& yearText, const QString& monthText) {
    const std::optional<qint16> month = toInt16(numericValue(monthText) + 1);
    const std::optional<qint16> year = toInt16(yearText);
    if (!month || !year)
        return std::nullopt;
    if (*month != 13)
        return YearMonth{*year, *month};
    // Only the wrap to January raises the year, so only here can it overflow 16 bits.
    if (*year == 32767)
        return std::nullopt;
    return YearMonth{static_cast<qint16>(*year + 1), 1};
}

PeriodFields periodForTexts(const QString& yearText, const QString& monthText) {
    PeriodFields p;
    p.dispyear = yearText;
    p.dispmonth = monthText;
    if (const std::optional<YearMonth> next = monthAfter(yearText, monthText)) {
        p.nextyear = next->year;
        p.nextmonth = next->month;
    }
    return p;
}

bool PeriodRule::contains(double y, double m, double d) const {
    // With start 10 and March on display, this takes 10 March to 9 April.
    return (y == year && m == month && d >= start) || (y == nextyear && m == nextmonth && d < start);
}

PeriodRule periodRule(const State& st) {
    return PeriodRule{numericValue(st.dispyear), numericValue(st.dispmonth), st.nextyear, st.nextmonth,
                      startDay(st.start)};
}

QList<PeriodDay> periodDays(const PeriodRule& period) {
    QList<PeriodDay> days;
    // A month that is no whole number, or a year no real date has, has no days.
    if (period.year != std::floor(period.year) || period.month != std::floor(period.month) ||
        std::abs(period.year) > 9999 || std::abs(period.month) > 12)
        return days;
    // The range test lets month 0 and negative months through; isValid turns them away.
    const QDate first(static_cast<int>(period.year), static_cast<int>(period.month), 1);
    const QDate next(period.nextyear, period.nextmonth, 1);
    if (!first.isValid() || !next.isValid())
        return days;
    const int start = startDay(period.start);
    // With start 31 and April on display this adds nothing, and the days are 1 to 30 May.
    for (int d = start; d <= first.daysInMonth(); ++d)
        days.append({d, QDate(first.year(), first.month(), d)});
    for (int d = 1; d < start && d <= next.daysInMonth(); ++d)
        days.append({d, QDate(next.year(), next.month(), d)});
    return days;
}

void todayperiod(State& st, const QDate& today) {
    store(st, periodForToday(today, st.start));
}

void setperiod(State& st, const QString& yearText, const QString& monthText) {
    store(st, periodForTexts(yearText, monthText));
}
