#include "ui/dialogs/icondrawing.h"

#include <QPainter>
#include <QPainterPath>

QImage drawProgramIcon(int size) {
    // A day-by-day bar chart on a dark blue tile under a telephone handset: the
    // program measures time spent on the line, day by day.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    p.setPen(QPen(QColor(0, 0, 64), 1));
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);

    p.setPen(Qt::NoPen);
    const int heights[] = {7, 12, 9, 16};
    for (int i = 0; i < 4; ++i) {
        const QRectF bar(5 + 6 * i, 28 - heights[i], 4, heights[i]);
        p.setBrush(QColor(0, 255, 255));
        p.drawRect(bar);
        p.setBrush(QColor(0, 128, 128));
        p.drawRect(QRectF(bar.right(), bar.top() + 1, 1, bar.height() - 1));
    }

    // The handset: two ear pieces joined by an arch.
    QPainterPath handset;
    handset.moveTo(5, 11);
    handset.cubicTo(8, 2, 24, 2, 27, 11);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handset);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 9, 7, 4), 2, 2);
    p.drawRoundedRect(QRectF(23, 9, 7, 4), 2, 2);

    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(QRectF(24, 2, 6, 6));
    return image;
}
