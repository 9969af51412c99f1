#pragma once
// Connected seconds of every day of the billing period.

#include "billing/period.h"
#include "core/state.h"

// Totals the history lines that lie in the period and were dialled to `telno`
// or `telno2` (the whole 30-character number field; an empty number selects
// nothing), each under the day of its connect date. A connection is left out
// when one of `others` on the same date has its midpoint strictly inside it.
// Entry 0 stays 0; a line whose day is not 1 to 31 or whose times are not
// numbers is passed over.
DayTotals dayTotals(const QStringList& lines, const TextLines& others, const PeriodRule& period, const QString& telno,
                    const QString& telno2);

// Writes `daytotal` from the loaded history (the older history's lines of the
// months on display included) and other-program lines.
void daysum(State& st);
