#pragma once
// The program's icon, drawn here: every window carries it.

#include <QIcon>
#include <QImage>

// The 32 × 32 picture of the icon.
QImage programIconImage();

QIcon programIcon();
