#pragma once
// Builders for the billing tests: history lines in the program's own layout and
// a state holding a chosen period.

#include "core/state.h"

// A 61-character history line: the number padded to 30 characters, the date
// "YYYY.MM.DD", "(　) ", the connect time, "～" and the disconnect time.
QString historyLine(const QString& number, const QString& date, const QString& from, const QString& to);

// The number field as it stands in a line: padded with spaces to 30 characters.
QString numberField(const QString& number);

// A state showing the period of the display year and month texts with the start day.
State periodState(const QString& year, const QString& month, qint16 start);
