#include "ui/main/twipscanvas.h"

#include "ui/access.h"
#include "ui/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <array>

namespace {

// The standard 16-colour palette the drawing colours are numbered from.
QColor paletteColour(int index) {
    static constexpr std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    return QColor(index >= 0 && index < 16 ? palette[index] : palette[0]);
}

} // namespace

TwipsCanvas::TwipsCanvas(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
    // Everything is painted on each request; nothing underneath needs keeping.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TwipsCanvas::render(QPainter& painter, const QList<DrawElement>& elements, const QSize& pixels) {
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), pixels), Qt::white);
    // Crisp one-pixel lines, the graphs' own look: no antialiasing, and
    // cosmetic pens so the twips scale does not thin them away.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);

    for (const DrawElement& e : elements) {
        const QColor colour = paletteColour(e.colour);
        QPen pen(colour, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        const QPointF from(e.x1, e.y1);
        const QPointF to(e.x2, e.y2);
        switch (e.kind) {
        case ElementKind::Line:
            painter.drawLine(from, to);
            break;
        case ElementKind::Box:
        case ElementKind::FilledBox: {
            const QRectF r = QRectF(from, to).normalized();
            painter.setBrush(e.kind == ElementKind::FilledBox ? QBrush(colour) : QBrush(Qt::NoBrush));
            // The outline in the element's own colour puts the edges inside the
            // box, as a filled box includes them.
            painter.drawRect(r);
            break;
        }
        }
    }
    painter.restore();
}

void TwipsCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, source_ ? source_() : QList<DrawElement>{}, size());
    // The focus, when the graph takes it, in a frame along its edge: the
    // drawing keeps 100 twips free of the edge on every side.
    if (hasFocus()) {
        QPen pen(focusMarkColour(palette(), Qt::white), kFocusMarkWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0));
    }
}

void TwipsCanvas::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TwipsCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
