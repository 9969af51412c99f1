#pragma once
// Tariffs and the two summary lists: the connected time with the time left or
// over the allowance, and the month's charge in US dollars.

#include "billing/money.h"
#include "core/state.h"

// The names of the two plans a user chooses between: `ktype` 1 and 2.
inline constexpr char16_t kStandardPlanName[] = u"スタンダードプラン";
inline constexpr char16_t kValuePlanName[] = u"バリュー２０";

enum class Tariff {
    Old,      // up to March 1996
    Value,    // the value 20 plan from April 1996
    Standard, // the standard plan from April 1996, and every plan in December 1996
};

// The tariff of a display month (year and month as numbers) and plan. A year
// that does not read as a number reads as 0 and takes the oldest tariff.
Tariff chooseTariff(double year, double month, qint16 ktype);

struct ChargeResult {
    QStringList list1; // total time, then the time left or over
    QStringList list2; // base charge, extra charge when over, rule, charge in all
    Money total = 0;   // the charge in all, exact
    // The numbers the lists were written from, for output that wants numbers.
    Fixed seconds = 0;   // the total connected time
    Fixed allowance = 0; // the free time the time over is counted against
    Fixed left = 0;      // the time left as the list shows it; 0 when over
    Fixed over = 0;      // the time over the allowance; 0 when none
};

// Each tariff applied to a total of connected seconds. The standard tariff
// counts the time left against 2 hours on the standard plan (`ktype` 1) and
// against 20 hours on any other.
ChargeResult tariffold(Fixed total);
ChargeResult tariffvalue(Fixed total);
ChargeResult tariffstd(Fixed total, qint16 ktype);

// Both lists for a total of connected seconds in the display month and plan.
ChargeResult computeCharge(Fixed total, const QString& dispyear, const QString& dispmonth, qint16 ktype);

// Both lists for the display month and plan, from all 32 day entries.
ChargeResult chargeLists(const DayTotals& daytotal, const QString& dispyear, const QString& dispmonth, qint16 ktype);

// Rewrites `List1` and `List2`.
void chargeview(State& st);
