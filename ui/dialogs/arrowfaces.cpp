#include "ui/dialogs/arrowfaces.h"

#include <QPainter>

QImage arrowFace(ArrowDirection direction, bool pressed) {
    constexpr int w = 12;
    constexpr int h = 16;
    const QColor face(192, 192, 192);
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);

    QImage image(w, h, QImage::Format_RGB32);
    image.fill(face);
    QPainter p(&image);
    // Raised: lit from the top left. Pressed: the same edges with their colours
    // swapped, so the face looks pushed in.
    const QColor topLeft = pressed ? dark : light;
    const QColor bottomRight = pressed ? light : dark;
    p.setPen(topLeft);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(bottomRight);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);

    // The triangle is laid row by row so its edges stay crisp at 12 pixels; a
    // pressed face moves it one pixel down and right, as a button does.
    const int shift = pressed ? 1 : 0;
    p.setPen(Qt::black);
    for (int row = 0; row < 4; ++row) {
        const int half = direction == ArrowDirection::Up ? row : 3 - row;
        const int y = 6 + row + shift;
        p.drawLine(5 - half + shift, y, 6 + half + shift, y);
    }
    p.end();
    // The faces are palette pictures, like the rest of the artwork.
    return image.convertToFormat(QImage::Format_Indexed8);
}
