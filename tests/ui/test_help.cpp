// The help: the page the desktop is asked to open, and the messages when there
// is none or the desktop cannot open it. A stand-in opener on PATH records
// what it is given.

#include "ui/helppage.h"
#include "ui/qtservices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void helpOpensThroughTheDesktop_data();
    void helpOpensThroughTheDesktop();
    void firstFolderWithThePageWins();

private:
    QTemporaryDir home_;
    QString opener_;
    QString openedLog_;
    QByteArray path_;
};

void TestHelp::initTestCase() {
    QVERIFY(home_.isValid());
    // The program directory and the desktop's data folders, all in the scratch home.
    qputenv("XDG_DATA_HOME", home_.filePath(u"data"_s).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home_.filePath(u"system"_s).toLocal8Bit());
    QVERIFY(QDir().mkpath(home_.filePath(u"runtime"_s)));
    QVERIFY(
        QFile::setPermissions(home_.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", home_.filePath(u"runtime"_s).toLocal8Bit());
    QVERIFY(QDir().mkpath(home_.filePath(u"bin"_s)));
    opener_ = home_.filePath(u"bin/xdg-open"_s);
    openedLog_ = home_.filePath(u"opened"_s);
    QVERIFY(writeFile(opener_, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedLog_.toLocal8Bit() + "'\n"));
    QVERIFY(QFile::setPermissions(opener_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // xdg-open's own status when it finds no program for the file.
    QVERIFY(QDir().mkpath(home_.filePath(u"nobrowser"_s)));
    const QString failing = home_.filePath(u"nobrowser/xdg-open"_s);
    QVERIFY(writeFile(failing, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedLog_.toLocal8Bit() + "'\nexit 3\n"));
    QVERIFY(QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    path_ = qgetenv("PATH");
}

void TestHelp::helpOpensThroughTheDesktop_data() {
    QTest::addColumn<bool>("helpFileInProgramDir");
    QTest::addColumn<bool>("installedPage");
    QTest::addColumn<int>("opener");      // 0 none, 1 one that opens, 2 one that finds no browser
    QTest::addColumn<QString>("opened");  // "help file", "page" or empty
    QTest::addColumn<QString>("message"); // first line of the message, or empty
    // Without an opener first: the desktop remembers the opener it once found.
    QTest::newRow("without an opener the message gives the page's path")
        << false << true << 0 << QString() << u"ヘルプファイルを開けませんでした。"_s;
    QTest::newRow("without a help file or a page the message names the help file")
        << false << false << 1 << QString() << u"ヘルプファイルが見つかりません。"_s;
    QTest::newRow("the installed page opens when the program directory has no help file")
        << false << true << 1 << u"page"_s << QString();
    QTest::newRow("a help file in the program directory comes first")
        << true << true << 1 << u"help file"_s << QString();
    QTest::newRow("an opener that finds no browser: the message gives the page's path")
        << false << true << 2 << u"page"_s << u"ヘルプファイルを開けませんでした。"_s;
}

void TestHelp::helpOpensThroughTheDesktop() {
    QFETCH(bool, helpFileInProgramDir);
    QFETCH(bool, installedPage);
    QFETCH(int, opener);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    // Only the stand-in can be found on PATH, or nothing at all.
    const char* const bins[] = {"nothing", "bin", "nobrowser"};
    qputenv("PATH", home_.filePath(QString::fromLatin1(bins[opener])).toLocal8Bit());
    QFile::remove(openedLog_);

    QtServices sv;
    const QString helpFile = sv.appdir() + u"za32daz.HLP"_s;
    const QString pageDir = home_.filePath(u"system/dozu32/help"_s);
    const QString page = pageDir + u"/za32daz.html"_s;
    QFile::remove(helpFile);
    QFile::remove(page);
    if (helpFileInProgramDir)
        QVERIFY(writeFile(helpFile, "<html><body>help</body></html>"));
    if (installedPage) {
        QVERIFY(QDir().mkpath(pageDir));
        QVERIFY(writeFile(page, "<html><body>page</body></html>"));
    }
    // Only the folders of the scratch home, not the build tree's copy.
    sv.setHelpPageDirs({pageDir});

    // The message may come at once or once the opener has failed.
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    watch.start(10);
    sv.showHelp(helpFile);

    if (message.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(shown, QString());
    } else {
        const QString path = message.contains(u"見つかりません"_s) ? helpFile : page;
        QTRY_COMPARE(shown, message + u'\n' + path);
    }
    qputenv("PATH", path_);
    if (opened.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(linesOf(openedLog_), QStringList());
    } else {
        QTRY_COMPARE(linesOf(openedLog_).size(), 1);
        QCOMPARE(QUrl(linesOf(openedLog_).first()).toLocalFile(), opened == u"page"_s ? page : helpFile);
    }
}

void TestHelp::firstFolderWithThePageWins() {
    QTemporaryDir a, b, c;
    QVERIFY(writeFile(b.filePath(u"za32daz.html"_s), "b"));
    QVERIFY(writeFile(c.filePath(u"za32daz.html"_s), "c"));
    QCOMPARE(findHelpPage({a.path(), b.path(), c.path()}), b.filePath(u"za32daz.html"_s));
    QCOMPARE(findHelpPage({a.path()}), QString());
    // The build tree's copy is among the places the program looks.
    QVERIFY(!findHelpPage(helpPageDirs()).isEmpty());
}

// Qt's offscreen platform opens nothing on the desktop; its VNC platform needs
// no display either and has the desktop's services, which look for xdg-open
// on PATH as on any X11 desktop. Port 0: any free port, for the test's while.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "vnc:size=640x480:port=0");
    QApplication app(argc, argv);
    TestHelp test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_help.moc"
