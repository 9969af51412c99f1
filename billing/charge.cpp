/*
 * Turns a total of connected time into a charge and the two text lists that show it. chooseTariff
 * picks the tariff for the display month and plan, that tariff's function supplies its Terms, and
 * apply does the arithmetic they share. chargeview starts from the day totals in State, so these
 * must be current before it runs.
 */
#include "billing/charge.h"

#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Terms {
    const char16_t* baseLine;
    Money base;
    Fixed allowance;
    Fixed leftAgainst;      // what the time left is counted against
    Money perTenThousandth; // extra charge for each ten-thousandth of a second over
};

// 0.50 a minute is 6 units, 5 an hour is 1 unit, for each 1/10000 second.
constexpr Money kPerMinuteRate = kDollar / 2 / fixedSeconds(60);
constexpr Money kPerHourRate = 5 * kDollar / fixedSeconds(3600);
// Both divisions must come out whole, or the charge would drift from the price with each second;
// the asserts stop the build if a remainder appears.
static_assert(kPerMinuteRate * fixedSeconds(60) == kDollar / 2);
static_assert(kPerHourRate * fixedSeconds(3600) == 5 * kDollar);

constexpr Fixed kTwoHours = fixedSeconds(7200);
constexpr Fixed kTwentyHours = fixedSeconds(72000);

// A total equal to the allowance is not over and still prints the time left. For 21 hours on the
// value tariff, over is 1 hour: 36,000,000 units at 1 each add $5 to $45.
ChargeResult apply(const Terms& t, Fixed total) {
    ChargeResult out;
    const Fixed over = total >= t.allowance ? total - t.allowance : 0;
    out.seconds = total;
    out.allowance = t.allowance;
    out.over = over;
    out.list1.append(u"合計時間   "_s + durtext(total));
    if (over != 0) {
        out.list1.append(u"ｵｰﾊﾞ時間   "_s + durtext(over));
    } else {
        out.left = t.leftAgainst - total;
        out.list1.append(u"残り時間   "_s + durtext(out.left));
    }
    out.list2.append(QString::fromUtf16(t.baseLine));
    Money extra = 0;
    if (over > 0) {
        extra = over * t.perTenThousandth;
        out.list2.append(u"追加料金   $"_s + moneyText(extra));
    }
    out.list2.append(u"----------------------------"_s);
    out.total = t.base + extra;
    out.list2.append(u"合計料金   $"_s + moneyText(out.total));
    return out;
}

} // namespace

// Plan 2 gets Old in March 1996, Value from April, Standard in December and Value again from
// January 1997.
Tariff chooseTariff(double year, double month, qint16 ktype) {
    if (year > 1995 && (year > 1996 || (year == 1996 && month > 3))) {
        if ((year == 1996 && month > 11) || ktype == 1)
            return Tariff::Standard;
        return Tariff::Value;
    }
    return Tariff::Old;
}

ChargeResult tariffold(Fixed total) {
    return apply({u"基本料金   $18.00", 18 * kDollar, kTwoHours, kTwoHours, kPerMinuteRate}, total);
}

ChargeResult tariffvalue(Fixed total) {
    return apply({u"基本料金   $45.00", 45 * kDollar, kTwentyHours, kTwentyHours, kPerHourRate}, total);
}

// With `ktype` 2, one hour used shows 19 hours left, yet the extra charge starts after 2 hours:
// three hours cost $12 + $5 = $17.
ChargeResult tariffstd(Fixed total, qint16 ktype) {
    const Fixed left = ktype == 1 ? kTwoHours : kTwentyHours;
    return apply({u"基本料金   $12.00", 12 * kDollar, kTwoHours, left, kPerHourRate}, total);
}

ChargeResult computeCharge(Fixed total, const QString& dispyear, const QString& dispmonth, qint16 ktype) {
    switch (chooseTariff(numericValue(dispyear), numericValue(dispmonth), ktype)) {
    case Tariff::Old:
        return tariffold(total);
    case Tariff::Value:
        return tariffvalue(total);
    case Tariff::Standard:
        break;
    }
    return tariffstd(total, ktype);
}

ChargeResult chargeLists(const DayTotals& daytotal, const QString& dispyear, const QString& dispmonth, qint16 ktype) {
    return computeCharge(std::accumulate(daytotal.begin(), daytotal.end(), Fixed{0}), dispyear, dispmonth, ktype);
}

void chargeview(State& st) {
    ChargeResult lists = chargeLists(st.daytotal, st.dispyear, st.dispmonth, st.ktype);
    st.List1 = std::move(lists.list1);
    st.List2 = std::move(lists.list2);
}
