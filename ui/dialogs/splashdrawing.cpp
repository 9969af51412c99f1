#include "ui/dialogs/splashdrawing.h"

#include "core/version.h"
#include "ui/dialogs/icondrawing.h"
#include "ui/fonts.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both texts of the picture are in this family, bold, at their own pixel sizes.
QFont titleFont() {
    return designFont(kPGothic, 26, true);
}

// A row of day bars seen at an angle: the program's three-dimensional view of
// the connected time of each day.
void drawBars(QPainter& p) {
    const int heights[] = {40, 66, 28, 90, 54, 76, 36, 104, 62, 48};
    const QPoint depth(8, -6);
    for (int i = 0; i < 10; ++i) {
        const int x = 72 + 26 * i;
        const int base = 262;
        const QRect front(x, base - heights[i], 16, heights[i]);
        const QPolygon top({front.topLeft(), front.topLeft() + depth, front.topRight() + QPoint(1, 0) + depth,
                            front.topRight() + QPoint(1, 0)});
        const QPolygon side({front.topRight() + QPoint(1, 0), front.topRight() + QPoint(1, 0) + depth,
                             front.bottomRight() + QPoint(1, 1) + depth, front.bottomRight() + QPoint(1, 1)});
        p.setPen(QColor(0, 0, 64));
        p.setBrush(QColor(0, 200, 255));
        p.drawRect(front);
        p.setBrush(QColor(160, 240, 255));
        p.drawPolygon(top);
        p.setBrush(QColor(0, 110, 170));
        p.drawPolygon(side);
    }
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.drawLine(60, 263, 350, 263);
    p.drawLine(60, 263, 68, 257);
}

void drawTitle(QPainter& p) {
    QFont title = titleFont();
    title.setPixelSize(36);
    p.setFont(title);
    const QString main = QString::fromUtf16(kProgramTitleLead);
    const QString last = QString::fromUtf16(kProgramTitleLast);
    const QFontMetrics fm(title);
    const int width = fm.horizontalAdvance(main) + fm.horizontalAdvance(last);
    const int x = (400 - width) / 2;
    const int y = 70;
    p.setPen(QColor(0, 0, 40));
    p.drawText(x + 2, y + 2, main + last);
    p.setPen(Qt::white);
    p.drawText(x, y, main);
    p.setPen(QColor(255, 40, 40));
    p.drawText(x + fm.horizontalAdvance(main), y, last);

    QFont sub = titleFont();
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(200, 230, 255));
    p.drawText(QRect(0, 84, 400, 20), Qt::AlignHCenter, u"dial-up time and charges, day by day"_s);
}

// A faint grid, like the squared paper of a log book: every 20th column and row
// lightened a little, a device pixel wide for each unit of the pixel ratio.
// Written into the pixels: drawn by the painter, every tall line went through
// the rasteriser one row at a time and cost more than the rest of the picture.
void lightenGrid(QImage& image, qreal ratio) {
    constexpr int kStep = 20;
    constexpr int kAlpha = 24;
    const int thickness = qMax(1, qRound(ratio));
    const auto onGrid = [&](int devicePixel) {
        const int logical = int(devicePixel / ratio);
        const int line = logical - logical % kStep;
        const int first = qRound(line * ratio);
        return devicePixel >= first && devicePixel < first + thickness;
    };
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (onGrid(x))
            columns.append(x);
    const auto lighten = [](QRgb c) {
        const auto up = [](int channel) { return channel + (255 - channel) * kAlpha / 255; };
        return qRgb(up(qRed(c)), up(qGreen(c)), up(qBlue(c)));
    };
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (onGrid(y)) {
            for (int x = 0; x < width; ++x)
                pixel[x] = lighten(pixel[x]);
        } else {
            for (int x : std::as_const(columns))
                pixel[x] = lighten(pixel[x]);
        }
    }
}

} // namespace

QString splashFontFamily() {
    return titleFont().family();
}

QImage drawSplashPicture(qreal ratio) {
    QImage image(qRound(400 * ratio), qRound(300 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const QRect area(0, 0, 400, 300);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(0, 0, 128));
    sky.setColorAt(1.0, QColor(0, 64, 160));
    {
        QPainter p(&image);
        p.fillRect(area, sky);
    }
    lightenGrid(image, ratio);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBars(p);
    drawTitle(p);
    QImage icon = drawProgramIcon(qRound(32 * ratio));
    icon.setDevicePixelRatio(ratio);
    p.drawImage(QPoint(16, 16), icon);

    p.setPen(QColor(255, 255, 255, 200));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.end();
    return image;
}
