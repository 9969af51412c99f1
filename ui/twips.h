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

#include <QMargins>

class QObject;

// Where a window's frame stands when the window, `client` big inside `frame`,
// is centred on `screen`.
QPoint centredPosition(const QRect& screen, const QSize& client, const QMargins& frame);

// Centres a top-level window on its screen by its outer size. Before it is
// shown its frame is taken to be the one the window manager gave the windows
// it framed already; a dialog is centred again once its own frame is known
// (see installFrameCentring).
void centreOnScreen(QWidget* window);

// From now on every dialog centred by centreOnScreen is centred again by its
// outer size once the window manager has framed it, if that frame is not the
// one it was first centred with. The watcher is a child of `owner`.
void installFrameCentring(QObject* owner);
