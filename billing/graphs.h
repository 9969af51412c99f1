#pragma once
// The two graphs as lists of drawing elements in twips, so that drawing and
// testing share one description. A painter (TwipsCanvas) renders such a list.

#include "core/state.h"

#include <QList>

enum class ElementKind { Line, Box, FilledBox };

// Palette colours used: 0 black, 1 dark blue, 9 blue.
struct DrawElement {
    ElementKind kind = ElementKind::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // twips; a bar height has four decimals
    int colour = 0;
};

// The simple bar graph of the main window (bars in calendar-day order).
QList<DrawElement> barGraph(const DayTotals& daytotal);

// The 3D graph: the frame, then the bars in billing-period order from `start`.
QList<DrawElement> graph3d(const DayTotals& daytotal, qint16 start);
