#pragma once
// The picture of the splash window, drawn here: 400 × 300 pixels.

#include <QImage>

QImage splashPicture();
