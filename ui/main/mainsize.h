#pragma once
// The main window's own size against its outer size. The outer size is what
// the user sees and what the settings keep: the window with the window
// manager's title bar and borders. The window's own size (menu bar and client
// area) is the outer size less that frame, whose extents are known only once
// the window manager has framed the window; until then the frame counts as none.

#include <QMargins>
#include <QSize>

// The window's own size, in pixels, for an outer size in twips.
QSize innerSize(int outerWidthTwips, int outerHeightTwips, const QMargins& frame);

// The outer height, in twips, of a window whose own height is `innerHeight` pixels.
int outerHeight(int innerHeight, const QMargins& frame);
