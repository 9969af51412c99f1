#pragma once
// A state holding a chosen period, for the billing tests; the history line
// builders are those of tests/support.

#include "core/state.h"
#include "history_support.h"

// A state showing the period of the display year and month texts with the start day.
State periodState(const QString& year, const QString& month, qint16 start);
