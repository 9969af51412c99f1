#include "billing/period.h"

#include <cmath>

namespace {

void store(State& st, const PeriodFields& p) {
    st.dispyear = p.dispyear;
    st.dispmonth = p.dispmonth;
    st.nextyear = p.nextyear;
    st.nextmonth = p.nextmonth;
}

// Whole-number conversion of a computed value: half to even, nullopt outside 16 bits.
std::optional<qint16> int16of(double value) {
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(r);
}

} // namespace

PeriodFields periodfortoday(const QDate& today, qint16 start) {
    const int year = today.year();
    const int month = today.month();
    PeriodFields p;
    if (start < today.day()) {
        p.dispyear = padnumber(year, 4);
        p.dispmonth = padnumber(month, 2);
        p.nextyear = static_cast<qint16>(month == 12 ? year + 1 : year);
        p.nextmonth = static_cast<qint16>(month == 12 ? 1 : month + 1);
        return p;
    }
    // The period began in the previous month; its month is written plainly
    // ("4", not "04"), and January falls back to December of the year before.
    p.nextyear = static_cast<qint16>(year);
    p.nextmonth = static_cast<qint16>(month);
    if (month == 1) {
        p.dispyear = padnumber(year - 1, 4);
        p.dispmonth = u"12"_qs;
    } else {
        p.dispyear = padnumber(year, 4);
        p.dispmonth = QString::number(month - 1);
    }
    return p;
}

PeriodFields periodfortexts(const QString& yearText, const QString& monthText) {
    PeriodFields p;
    p.dispyear = yearText;
    p.dispmonth = monthText;
    std::optional<qint16> month = int16of(numval(monthText) + 1);
    std::optional<qint16> year = int16of(numval(yearText));
    // Only 13 wraps: a month text like "13" gives month 14, which no line has.
    if (month && year && *month == 13) {
        month = 1;
        year = *year < 32767 ? std::optional<qint16>(static_cast<qint16>(*year + 1)) : std::nullopt;
    }
    if (month && year) {
        p.nextyear = *year;
        p.nextmonth = *month;
    }
    return p;
}

bool PeriodRule::contains(double y, double m, double d) const {
    return (y == year && m == month && d >= start) || (y == nextyear && m == nextmonth && d < start);
}

PeriodRule periodrule(const State& st) {
    return PeriodRule{numval(st.dispyear), numval(st.dispmonth), st.nextyear, st.nextmonth, st.start};
}

void todayperiod(State& st, const QDate& today) {
    store(st, periodfortoday(today, st.start));
}

void setperiod(State& st, const QString& yearText, const QString& monthText) {
    store(st, periodfortexts(yearText, monthText));
}

bool inperiod(const State& st, double year, double month, double day) {
    return periodrule(st).contains(year, month, day);
}
