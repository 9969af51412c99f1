// Painting the graphs: the twips canvas and the 3D graph window.

#include "tests/ui/findcontrol.h"

#include "billing/graphs.h"
#include "ui/main/gf3d.h"
#include "ui/main/twipscanvas.h"
#include "ui/twips.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of gf3d, found by name.
struct Gf3dControls {
    TwipsCanvas* Picture1;
    QPushButton* Command2;
};

Gf3dControls controls(const gf3d& w) {
    return {findControl<TwipsCanvas>(w, u"Picture1"_s), findControl<QPushButton>(w, u"Command2"_s)};
}

} // namespace

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kDarkBlue = qRgb(0, 0, 128);

QImage paint(const QList<DrawElement>& elements, QSize pixels) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::red); // anything not painted over shows up
    QPainter painter(&image);
    TwipsCanvas::render(painter, elements, pixels);
    return image;
}

// The pixel that holds the point (x, y) in twips.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x / kTwipsPerPixel, y / kTwipsPerPixel);
}

QString rgb(QRgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

#define COMPARE_RGB(actual, expected) QCOMPARE(rgb(actual), rgb(expected))

} // namespace

class TestGraphsCanvas : public QObject {
    Q_OBJECT
private slots:
    void barGraphPaintsBlueBarsOnBlackAxes();
    void graph3dPaintsFacesEdgesAndFrame();
    void windowHasItsControlsInPlace();
    void windowRepaintsFromTheCurrentTotals();
    void backButtonClosesTheWindow();
};

void TestGraphsCanvas::barGraphPaintsBlueBarsOnBlackAxes() {
    DayTotals t;
    t[10] = fixedSeconds(3600);
    t[20] = 1; // so small its box has no height
    const QImage image = paint(barGraph(t), QSize(px(3195), px(2355)));

    COMPARE_RGB(at(image, 995, 1500), kBlue);   // inside day 10's bar
    COMPARE_RGB(at(image, 995, 300), kWhite);   // above it
    COMPARE_RGB(at(image, 1200, 1500), kWhite); // between bars
    COMPARE_RGB(at(image, 3100, 2300), kWhite); // the far corner, outside the axes
    COMPARE_RGB(at(image, 100, 1000), kBlack);  // vertical axis
    COMPARE_RGB(at(image, 2500, 2000), kBlack); // horizontal axis under an empty day
    COMPARE_RGB(at(image, 1890, 1999), kBlue);  // day 20's flat box still shows, on the axis
}

void TestGraphsCanvas::graph3dPaintsFacesEdgesAndFrame() {
    DayTotals t;
    t[1] = fixedSeconds(5000); // the first bar, 2000 high: front face 1200..1300 × 800..2800
    const QImage image = paint(graph3d(t, 1), QSize(px(8472), px(4212)));

    COMPARE_RGB(at(image, 1250, 1800), kBlue);     // front face
    COMPARE_RGB(at(image, 1350, 1800), kDarkBlue); // side face
    COMPARE_RGB(at(image, 1270, 770), kDarkBlue);  // top
    COMPARE_RGB(at(image, 1200, 1800), kBlack);    // left edge of the front face
    COMPARE_RGB(at(image, 4500, 600), kBlack);     // top edge of the back wall
    COMPARE_RGB(at(image, 4500, 1500), kWhite);    // the back wall between its grid lines
    COMPARE_RGB(at(image, 300, 300), kWhite);      // outside the box
}

void TestGraphsCanvas::windowHasItsControlsInPlace() {
    State st;
    gf3d window(st);
    QCOMPARE(window.windowTitle(), u"ホストグラフ"_s);
    QCOMPARE(window.minimumSize(), QSize(px(8610), px(4920)));
    QCOMPARE(window.maximumSize(), window.minimumSize());
    QVERIFY(!(window.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QCOMPARE(controls(window).Picture1->geometry(), QRect(px(60), px(120), px(8472), px(4212)));
    QCOMPARE(controls(window).Command2->text(), u"戻る"_s);
    QCOMPARE(controls(window).Command2->geometry(), QRect(px(7320), px(4440), px(1215), px(375)));
}

void TestGraphsCanvas::windowRepaintsFromTheCurrentTotals() {
    State st;
    st.start = 21;
    gf3d window(st);
    const int x = 1250 / kTwipsPerPixel;
    const int y = 1700 / kTwipsPerPixel; // off the back wall's grid lines
    COMPARE_RGB(controls(window).Picture1->grab().toImage().pixel(x, y), kWhite);

    // The first bar shows the start day; nothing is kept from the last paint.
    st.daytotal[21] = fixedSeconds(600);
    COMPARE_RGB(controls(window).Picture1->grab().toImage().pixel(x, y), kBlue);
    st.start = 22;
    COMPARE_RGB(controls(window).Picture1->grab().toImage().pixel(x, y), kWhite);
}

void TestGraphsCanvas::backButtonClosesTheWindow() {
    State st;
    gf3d window(st);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(controls(window).Command2, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestGraphsCanvas)
#include "test_graphs_canvas.moc"
