// The platform services on Qt: where the file dialog opens, the message boxes
// as the window manager is asked to frame them, and modal windows that come
// back when minimised.

#include "ui/modalwindows.h"
#include "ui/qtservices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class TestQtServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxesComeAboveTheSplashAndHaveRoomForTheirTitle_data();
    void messageBoxesComeAboveTheSplashAndHaveRoomForTheirTitle();
    void aMinimisedModalWindowComesBack_data();
    void aMinimisedModalWindowComesBack();
    void fileDialogOpensInTheFolderOfThePathOrAtHome_data();
    void fileDialogOpensInTheFolderOfThePathOrAtHome();
};

namespace {

// What a message box was when it came up; it is closed at once.
struct ShownBox {
    Qt::WindowFlags flags;
    QString title;
    int width = 0;
};

ShownBox showBox(QtServices& sv, const QString& text) {
    ShownBox shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = {box->windowFlags(), box->windowTitle(), box->frameGeometry().width()};
        box->accept();
    });
    sv.message(text);
    return shown;
}

} // namespace

void TestQtServices::initTestCase() {
    // The program directory and the settings of the services, in a scratch home.
    static QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
}

void TestQtServices::messageBoxesComeAboveTheSplashAndHaveRoomForTheirTitle_data() {
    QTest::addColumn<bool>("splash");
    QTest::newRow("a box while the splash is up stays above it") << true;
    QTest::newRow("a box without the splash is an ordinary window") << false;
}

void TestQtServices::messageBoxesComeAboveTheSplashAndHaveRoomForTheirTitle() {
    QFETCH(bool, splash);
    QWidget shownSplash(nullptr, Qt::SplashScreen);
    if (splash) {
        shownSplash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shownSplash));
    }
    QtServices sv;
    const ShownBox box = showBox(sv, u"電話番号１と２が同じです"_s);
    QCOMPARE(box.title, u"Dozu32 For msn"_s);
    QCOMPARE(box.flags.testFlag(Qt::WindowStaysOnTopHint), splash);
    // Title and close box only.
    QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(box.flags.testFlag(Qt::WindowCloseButtonHint));
    // The short text alone would make the box narrower than a title bar
    // needs for the title in bold beside its icon and buttons: about six
    // line heights with their spacing.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    QVERIFY2(box.width >= title.horizontalAdvance(box.title) + 6 * title.height(),
             qPrintable(QString::number(box.width)));
}

void TestQtServices::aMinimisedModalWindowComesBack_data() {
    QTest::addColumn<bool>("modal");
    QTest::newRow("a modal dialog is shown again") << true;
    QTest::newRow("a window that is not modal stays minimised") << false;
}

void TestQtServices::aMinimisedModalWindowComesBack() {
    QFETCH(bool, modal);
    QObject owner;
    keepModalWindowsUp(&owner);
    QDialog dialog;
    dialog.setModal(modal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // What the window manager does when its minimise button is pressed.
    dialog.setWindowState(Qt::WindowMinimized);
    QVERIFY(dialog.isMinimized());
    QTest::qWait(50);
    QCOMPARE(dialog.isMinimized(), !modal);
}

void TestQtServices::fileDialogOpensInTheFolderOfThePathOrAtHome_data() {
    QTest::addColumn<QString>("startName");
    QTest::addColumn<bool>("atHome");
    // "@" stands for a folder that exists.
    QTest::newRow("a path in a folder that exists opens there, its file named") << u"@/modemlog.txt"_s << false;
    QTest::newRow("a path to a file not there yet opens in its folder") << u"@/none yet.txt"_s << false;
    QTest::newRow("no path opens the home folder") << u""_s << true;
    QTest::newRow("a name without a folder opens the home folder, not the working directory") << u"nothing"_s << true;
    QTest::newRow("a path in a folder that is gone opens the home folder") << u"@/gone/modemlog.txt"_s << true;
}

void TestQtServices::fileDialogOpensInTheFolderOfThePathOrAtHome() {
    QFETCH(QString, startName);
    QFETCH(bool, atHome);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    startName.replace(u'@', folder.path());
    QCOMPARE(fileDialogStart(startName), atHome ? QDir::homePath() : startName);
}

QTEST_MAIN(TestQtServices)
#include "test_qtservices.moc"
