#pragma once
// The splash window's picture, drawn by the painter: 400 × 300 pixels, drawn
// for a screen of the given pixel ratio (800 × 600 device pixels at ratio 2).
// The build draws it once ahead (storedpictures.h); the windows draw it only
// when that copy does not fit the screen or the fonts.

#include <QImage>
#include <QString>

QImage drawSplashPicture(qreal ratio);

// The family the picture's texts are drawn in, as the installed fonts give it.
QString splashFontFamily();
