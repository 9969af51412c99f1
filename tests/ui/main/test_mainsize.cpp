// The main window's own size against its outer size, frame included.

#include "ui/main/mainsize.h"
#include "ui/twips.h"

#include <QTest>

// Checks the conversion from an outer height in twips to an inner size in pixels and back again,
// with each data row giving one frame and the results expected both ways.
class TestMainSize : public QObject {
    Q_OBJECT
private slots:
    void innerSizeLeavesRoomForTheFrame_data();
    void innerSizeLeavesRoomForTheFrame();
};

void TestMainSize::innerSizeLeavesRoomForTheFrame_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<int>("outer");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<int>("outerAgain");
    // Left, top, right, bottom.
    const QMargins none;
    const QMargins openbox(1, 20, 1, 1);
    QTest::newRow("without a window manager the window is the outer size") << none << 3870 << QSize(394, 258) << 3870;
    // At 15 twips a pixel, 3870 is 258 pixels. The frame takes 20 + 1 from the height and 1 + 1
    // from the width of 394, which leaves 392 × 237.
    QTest::newRow("a title bar and borders take their room from the least height")
        << openbox << 3870 << QSize(392, 237) << 3870;
    QTest::newRow("a taller window keeps its outer height under a frame") << openbox << 4500 << QSize(392, 279) << 4500;
    QTest::newRow("a height between two pixels comes back on the nearest pixel")
        << openbox << 4507 << QSize(392, 279) << 4500;
    QTest::newRow("a thick frame on every side") << QMargins(4, 30, 4, 4) << 3870 << QSize(386, 224) << 3870;
    // 258 - 300 is below zero, so the height stops at 0. The way back adds the frame to that 0:
    // 300 pixels, or 4500 twips, not the 3870 put in.
    QTest::newRow("a frame larger than the outer size leaves nothing, not less")
        << QMargins(0, 300, 0, 0) << 3870 << QSize(394, 0) << 4500;
}

void TestMainSize::innerSizeLeavesRoomForTheFrame() {
    QFETCH(QMargins, frame);
    QFETCH(int, outer);
    QFETCH(QSize, inner);
    QFETCH(int, outerAgain);
    QCOMPARE(innerSize(5910, outer, frame), inner);
    QCOMPARE(outerHeight(inner.height(), frame), outerAgain);
}

QTEST_MAIN(TestMainSize)
#include "test_mainsize.moc"
