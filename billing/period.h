#pragma once
// The billing period on display.

#include "app/state.h"

#include <QDate>

void todayperiod(State& st, const QDate& today);
void setperiod(State& st, const QString& yearText, const QString& monthText);

// True when the date (year, month, day as numbers) lies in the period.
bool inperiod(const State& st, double year, double month, double day);
