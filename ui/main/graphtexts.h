#pragma once
// What a screen reader says of the graphs: the figures the bars stand for,
// since a picture of bars says nothing to it.

#include "core/daytotals.h"

#include <QString>

// The simple bar graph: each day from the 1st to the 31st that has time, with
// its time, as the bars stand from left to right; the other days in one word.
QString barGraphDescription(const DayTotals& daytotal);

// The 3D graph: the days in the order of the billing period, from the start
// day on, each with its time.
QString graph3dDescription(const DayTotals& daytotal, int start);
