#pragma once
// The main window's caption: the program's title and the period on display.

#include "core/state.h"

#include <QString>

// The period on display, its year and month exactly as they stand: "1997年 4月分".
QString periodText(const State& st);

// The title followed by the period in brackets: "Dozu32 For msn [1997年 4月分]".
QString mainCaption(const State& st);

// The caption while a connection to a chosen number is open: the caption and
// "接続中", short enough that a title bar of the main window's width still
// shows the period; the figures stand in the window.
QString liveCaption(const State& st);
