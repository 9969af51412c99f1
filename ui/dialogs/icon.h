#pragma once
// The program's icon: every window carries it, and the desktop's icon theme
// gets the same picture at each of its usual sizes.

#include <QIcon>
#include <QImage>

// The sizes, in pixels, the icon is written out at for the icon theme.
inline constexpr int kProgramIconSizes[] = {16, 32, 48, 64, 128, 256};
// The sizes the windows carry: what window managers draw in title bars, task
// bars and switchers. Larger pictures come from the icon theme by the desktop
// name. The build draws these ahead, so a start only unpacks them.
inline constexpr int kWindowIconSizes[] = {16, 32, 48, 64};

// The picture of the icon, `size` × `size` pixels; drawn on a 32 × 32 grid and
// scaled, so every size shows the same picture.
QImage programIconImage(int size = 32);

// The 32 × 32 picture drawn for a screen of the given pixel ratio: 64 × 64
// device pixels at ratio 2, drawn at that size rather than scaled up, which
// would blur it.
QImage programIconForRatio(qreal ratio);

// The windows' icon, with a picture at every size of kWindowIconSizes.
QIcon programIcon();
