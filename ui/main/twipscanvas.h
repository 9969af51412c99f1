#pragma once
// A white drawing area that paints a list of drawing elements, scaled from
// twips to pixels, with one-pixel lines. It redraws all on every paint request.

#include "billing/graphs.h"

#include <QWidget>
#include <functional>

class TwipsCanvas : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<QList<DrawElement>()>;
    explicit TwipsCanvas(Source source, QWidget* parent = nullptr);

    // Draws the elements onto any paint device whose size is the canvas size.
    static void render(QPainter& painter, const QList<DrawElement>& elements, const QSize& pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static constexpr int kFocusMarkWidth = 2;
    Source source_;
};
