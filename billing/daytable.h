#pragma once
// The cells of the day table in its two layouts.

#include "core/state.h"

GridLayout grid1col(qint16 start, const DayTotals& daytotal);
GridLayout grid2col(qint16 start, const DayTotals& daytotal);
