// PLACEHOLDER so the tree links while the graphs are built; delete this file
// when graphs.cpp, twipscanvas.cpp and gf3d.cpp exist.
#include "ui/main/gf3d.h"
#include "ui/main/graphs.h"
#include "ui/main/twipscanvas.h"

#include <QPainter>

QList<DrawElement> bargraph(const std::array<Fixed, 32>&) { return {}; }
QList<DrawElement> graph3d(const std::array<Fixed, 32>&, qint16) { return {}; }
TwipsCanvas::TwipsCanvas(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {}
void TwipsCanvas::render(QPainter&, const QList<DrawElement>&, const QSize&) {}
void TwipsCanvas::paintEvent(QPaintEvent*) {}
gf3d::gf3d(const State& st, QWidget* parent) : QDialog(parent), st_(st) {}
