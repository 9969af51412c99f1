#pragma once
// The cells of the day table in its two layouts.

#include "core/state.h"

// The narrowest column of the two layouts, in twips: the durations of the
// two-column table. The window fits its font to it.
inline constexpr int kNarrowestDurationColumn = 1150;

GridLayout grid1col(qint16 start, const DayTotals& daytotal);
GridLayout grid2col(qint16 start, const DayTotals& daytotal);

// The layout `gridset` chooses: 1 the one-column table, any other the
// two-column one.
GridLayout dayGridLayout(qint16 gridset, qint16 start, const DayTotals& daytotal);
