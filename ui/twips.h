#pragma once
// Geometry of the windows is written in twips, the unit of every place and
// size of a control; 15 twips are one logical pixel and Qt scales logical
// pixels for high-DPI screens.

#include <QRect>
#include <QWidget>

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
constexpr int twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Places a control at left, top with width × height, all in twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

inline void place(QWidget& w, int left, int top, int width, int height) {
    place(&w, left, top, width, height);
}

// Centres a top-level window on its screen by its outer size.
void centreOnScreen(QWidget* window);
