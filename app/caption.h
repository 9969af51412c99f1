#pragma once
// The main window's caption: the program's title and the period on display,
// its year and month exactly as they stand ("[1997年 4月分]").

#include "core/state.h"

#include <QString>

QString mainCaption(const State& st);
