// The splash window and the about window.

#include "dialogtest.h"
#include "fakeservices.h"
#include "programhome.h"
#include "tests/ui/findcontrol.h"

#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/icon.h"
#include "ui/dialogs/icondrawing.h"
#include "ui/dialogs/inmivo.h"
#include "ui/dialogs/splashdrawing.h"
#include "ui/dialogs/splashpicture.h"
#include "ui/dialogs/storedpictures.h"
#include "ui/fonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of about, found by name.
struct AboutControls {
    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label11;
    QPushButton* Command1;
};

AboutControls controls(const about& w) {
    return {findControl<QLabel>(w, u"Picture1"_s), findControl<QLabel>(w, u"Label1"_s),
            findControl<QLabel>(w, u"Label2"_s),   findControl<QLabel>(w, u"Label3"_s),
            findControl<QLabel>(w, u"Label11"_s),  findControl<QPushButton>(w, u"Command1"_s)};
}

// The controls of inmivo, found by name.
struct InmivoControls {
    QLabel* Image1;
    QTimer* Timer1;
};

InmivoControls controls(const inmivo& w) {
    return {findControl<QLabel>(w, u"Image1"_s), findControl<QTimer>(w, u"Timer1"_s)};
}

} // namespace

class TestSplashAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void splashIsABorderlessSplashWithItsPicture();
    void splashClosesItselfOnlyOnceTheEventLoopRuns();
    void splashIsPaintedBeforeTheStepsAndWhileTheyWaitForTheLock();
    void aboutShowsTitleVersionAndIcon();
    void aboutCloses_data();
    void aboutCloses();
    void aboutOkHasAFlatFaceOfItsColour();
    void iconIs32By32();
    void picturesAreDrawnAtTheScreensRatio_data();
    void picturesAreDrawnAtTheScreensRatio();
    void iconShowsTheSamePictureAtEveryThemeSize();
    void storedPicturesAreWhatTheDrawingGivesNow_data();
    void storedPicturesAreWhatTheDrawingGivesNow();
    void aStoredSplashIsTakenOnlyInItsOwnFamilyAndRatio();
};

namespace {

// How many 2 × 2 blocks of device pixels hold more than one colour: none in a
// picture drawn at ratio 1 and scaled up, many in one drawn at ratio 2.
int mixedBlocks(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb first = image.pixel(x, y);
            if (image.pixel(x + 1, y) != first || image.pixel(x, y + 1) != first || image.pixel(x + 1, y + 1) != first)
                ++mixed;
        }
    }
    return mixed;
}

} // namespace

// The fonts as the windows name them, as the program installs them first.
void TestSplashAbout::initTestCase() {
    installFontSubstitutions();
}

void TestSplashAbout::splashIsABorderlessSplashWithItsPicture() {
    auto* w = new inmivo;
    QPointer<inmivo> guard(w);
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), Qt::SplashScreen); // no task-bar entry
    // The main window comes up under it.
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(w->size(), QSize(399, 299));
    QCOMPARE(controls(*w).Image1->pixmap().size(), QSize(400, 300));
    QCOMPARE(controls(*w).Image1->geometry(), QRect(0, 0, 400, 300));
    QVERIFY(!controls(*w).Image1->pixmap().toImage().isNull());
    QVERIFY(controls(*w).Timer1->isActive());
    QVERIFY(controls(*w).Timer1->isSingleShot());
    QCOMPARE(controls(*w).Timer1->interval(), 3000);
    delete guard.data();
}

void TestSplashAbout::splashClosesItselfOnlyOnceTheEventLoopRuns() {
    QElapsedTimer clock;
    clock.start();
    QPointer<inmivo> w = new inmivo;
    QVERIFY(showWindow(*w));

    QTest::qWait(1500);
    QVERIFY(w);
    QVERIFY(w->isVisible());

    // Start-up work that outlasts the interval and lets no event through.
    QThread::msleep(2000);
    QVERIFY(clock.elapsed() > 3000);
    QVERIFY(w);
    QVERIFY(w->isVisible());

    // The tick arrives with the first events; the window closes and is gone.
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 2000);
}

namespace {

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestSplashAbout::splashIsPaintedBeforeTheStepsAndWhileTheyWaitForTheLock() {
    FakeServices sv;
    sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
    State st;
    // Another copy at its file steps, for longer than the start waits.
    const files::ExclusiveLock other(lockFile(sv));
    QVERIFY(other.held());

    QPointer<inmivo> splash;
    PaintCounter counter;
    int paintedAtShow = -1;
    int waits = 0;
    // Asks for repaints, as a window moved across the splash would.
    QTimer cover;
    cover.setInterval(100);
    const bool done = startsequence(
        st, sv,
        [&] {
            splash = new inmivo;
            // Due to close long before the wait ends.
            controls(*splash).Timer1->start(200);
            controls(*splash).Image1->installEventFilter(&counter);
            connect(&cover, &QTimer::timeout, splash, [&] { controls(*splash).Image1->update(); });
            splash->showPainted();
            QVERIFY(splash->windowHandle()->isExposed());
            paintedAtShow = counter.paints;
            cover.start();
        },
        [&] {
            ++waits;
            QVERIFY(splash);
            splash->keepPainted();
        });

    QVERIFY(!done);
    QCOMPARE(sv.messageTexts(), QStringList{QString::fromUtf16(kBusyMessage)});
    QVERIFY(paintedAtShow >= 1);
    QVERIFY(waits > 10);
    // Repainted while the start waited, and still up though its time is over.
    QVERIFY2(counter.paints > paintedAtShow + 10, qPrintable(QString::number(counter.paints)));
    QVERIFY(splash);
    QVERIFY(splash->isVisible());

    // Released, it closes as soon as the event loop runs.
    splash->release();
    QVERIFY(splash->isVisible());
    QTRY_VERIFY(splash.isNull());
}

void TestSplashAbout::aboutShowsTitleVersionAndIcon() {
    State st;
    st.version = u"4.2"_s;
    about dlg(st);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"about"_s);
    QCOMPARE(controls(dlg).Label1->text(), u"Dozu32 For ms"_s);
    QCOMPARE(controls(dlg).Label2->text(), u"n"_s);
    QCOMPARE(controls(dlg).Label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(controls(dlg).Label3->text(), u"Ver"_s);
    QCOMPARE(controls(dlg).Label11->text(), u"4.2"_s);
    QCOMPARE(controls(dlg).Command1->text(), u"OK"_s);
    QCOMPARE(controls(dlg).Command1->palette().color(QPalette::Button), QColor(128, 128, 255));
    QCOMPARE(controls(dlg).Picture1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             programIconForRatio(dlg.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32));
    // The labels stand inside the window.
    for (QWidget* c : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(dlg.rect().contains(c->geometry()), qPrintable(c->objectName()));
}

void TestSplashAbout::aboutCloses_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("OK closes it") << false;
    QTest::newRow("the close box closes it") << true;
}

void TestSplashAbout::aboutCloses() {
    QFETCH(bool, closeBox);
    State st;
    about dlg(st);
    QVERIFY(showWindow(dlg));
    if (closeBox)
        dlg.close();
    else
        click(controls(dlg).Command1);
    QVERIFY(!dlg.isVisible());
}

void TestSplashAbout::aboutOkHasAFlatFaceOfItsColour() {
    State st;
    about dlg(st);
    QVERIFY(showWindow(dlg));
    const QImage face = controls(dlg).Command1->grab().toImage();
    const qreal ratio = face.devicePixelRatio();
    // Columns beside the text and rows above and below it, inside the edge.
    const int w = face.width(), h = face.height(), edge = qCeil(3 * ratio);
    QList<QPoint> points;
    for (int y = edge; y < h - edge; ++y)
        points << QPoint(edge, y) << QPoint(w - 1 - edge, y);
    for (int x = edge; x < w - edge; ++x)
        points << QPoint(x, edge) << QPoint(x, h - 1 - edge);
    for (const QPoint& at : points)
        QVERIFY2(face.pixelColor(at) == QColor(128, 128, 255),
                 qPrintable(u"(%1, %2) is %3"_s.arg(at.x()).arg(at.y()).arg(face.pixelColor(at).name())));
}

void TestSplashAbout::iconIs32By32() {
    QCOMPARE(programIconImage().size(), QSize(32, 32));
    const QIcon icon = programIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

void TestSplashAbout::picturesAreDrawnAtTheScreensRatio_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("the splash picture at ratio 2 has twice its pixels, drawn finely")
        << splashPicture(2.0) << QSize(800, 600);
    QTest::newRow("the icon at ratio 2 has twice its pixels, drawn finely")
        << programIconForRatio(2.0) << QSize(64, 64);
}

void TestSplashAbout::picturesAreDrawnAtTheScreensRatio() {
    QFETCH(QImage, picture);
    QFETCH(QSize, pixels);
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(pixels) / 2);
    QVERIFY2(mixedBlocks(picture) > pixels.width() / 4, qPrintable(QString::number(mixedBlocks(picture))));
    // A picture scaled up from ratio 1 would show no detail between its pixels.
    const QImage scaled = (pixels == QSize(64, 64) ? programIconImage() : splashPicture()).scaled(pixels);
    QCOMPARE(mixedBlocks(scaled), 0);
}

// Each theme size is drawn afresh, not scaled from one bitmap; scaled down to
// 32 pixels, each must still be the 32-pixel picture.
void TestSplashAbout::iconShowsTheSamePictureAtEveryThemeSize() {
    const QImage reference = programIconImage(32).convertToFormat(QImage::Format_ARGB32);
    const QIcon icon = programIcon();
    // The windows carry the small sizes; the theme has them all.
    QList<QSize> windowSizes;
    for (int size : kWindowIconSizes)
        windowSizes.append(QSize(size, size));
    QCOMPARE(icon.availableSizes(), windowSizes);
    for (int size : kProgramIconSizes) {
        const QImage image = programIconImage(size);
        QCOMPARE(image.size(), QSize(size, size));
        if (size < 32)
            continue;
        const QImage scaled = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        qint64 difference = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb a = scaled.pixel(x, y);
                const QRgb b = reference.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        // Edges differ by antialiasing; a different or shifted picture differs everywhere.
        const double perChannel = double(difference) / (32 * 32 * 4);
        QVERIFY2(perChannel < 12, qPrintable(u"size %1: mean difference %2"_s.arg(size).arg(perChannel)));
    }
}

// The build drew them with the same code and fonts as the test run has: a
// stored picture that differs is a stale or broken copy the windows would show.
void TestSplashAbout::storedPicturesAreWhatTheDrawingGivesNow_data() {
    QTest::addColumn<QImage>("stored");
    QTest::addColumn<QImage>("drawn");
    for (qreal ratio : {1.0, 2.0})
        QTest::newRow(qPrintable(u"the splash at ratio %1 is the splash drawn now"_s.arg(ratio)))
            << storedSplashPicture(ratio, splashFontFamily()) << drawSplashPicture(ratio);
    for (int size : kWindowIconSizes)
        QTest::newRow(qPrintable(u"the %1-pixel window icon is the icon drawn now"_s.arg(size)))
            << storedProgramIcon(size) << drawProgramIcon(size);
}

void TestSplashAbout::storedPicturesAreWhatTheDrawingGivesNow() {
    QFETCH(QImage, stored);
    QFETCH(QImage, drawn);
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.size(), drawn.size());
    QCOMPARE(stored.format(), drawn.format());
    QCOMPARE(stored.devicePixelRatio(), drawn.devicePixelRatio());
    QVERIFY(stored == drawn);
}

void TestSplashAbout::aStoredSplashIsTakenOnlyInItsOwnFamilyAndRatio() {
    // Every picture the windows carry at ratio 1 and 2 is there to be taken,
    // and nothing else.
    QStringList names;
    for (qreal ratio : kStoredSplashRatios)
        names << storedSplashName(ratio);
    for (int size : kWindowIconSizes)
        names << storedIconName(size);
    names.sort();
    QCOMPARE(QDir(u":/pictures"_s).entryList(QDir::Files, QDir::Name), names);
    QVERIFY(splashPicture(1.0) == storedSplashPicture(1.0, splashFontFamily()));
    QVERIFY(programIconImage(32) == storedProgramIcon(32));
    // Fonts installed after the build, or a screen of another ratio: drawn afresh.
    QVERIFY(storedSplashPicture(1.0, u"Another Family"_s).isNull());
    QVERIFY(storedSplashPicture(1.5, splashFontFamily()).isNull());
    QVERIFY(storedProgramIcon(128).isNull());
    const QImage drawnAtOneAndAHalf = splashPicture(1.5);
    QCOMPARE(drawnAtOneAndAHalf.size(), QSize(600, 450));
    QVERIFY(drawnAtOneAndAHalf == drawSplashPicture(1.5));
}

QTEST_MAIN(TestSplashAbout)
#include "test_splashabout.moc"
