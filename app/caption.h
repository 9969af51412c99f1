#pragma once
// The main window's caption: the program's title and the period on display.

#include "core/state.h"

#include <QString>

// The period on display, its year and month exactly as they stand: "1997年 4月分".
QString periodText(const State& st);

// The title followed by the period in brackets: "Dozu32 For msn [1997年 4月分]".
QString mainCaption(const State& st);
