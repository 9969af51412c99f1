#pragma once
// The program's icon, drawn here: every window carries it.

#include <QIcon>
#include <QImage>

// The 32 × 32 picture of the icon, drawn for a screen of the given pixel ratio.
QImage programIconImage(qreal ratio = 1.0);

// The icon at 32 × 32 and at twice that for screens of ratio 2.
QIcon programIcon();
