#pragma once
// The picture of the splash window: 400 × 300 pixels, for a screen of the
// given pixel ratio (800 × 600 device pixels at ratio 2).

#include <QImage>

QImage splashPicture(qreal ratio = 1.0);
