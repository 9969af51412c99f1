// The platform services on Qt: where the file dialog opens, and the message
// boxes as the window manager is asked to frame them.

#include "ui/qtservices.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestQtServices : public QObject {
    Q_OBJECT
private slots:
    void fileDialogOpensInTheFolderOfThePathOrAtHome_data();
    void fileDialogOpensInTheFolderOfThePathOrAtHome();
};

void TestQtServices::fileDialogOpensInTheFolderOfThePathOrAtHome_data() {
    QTest::addColumn<QString>("startName");
    QTest::addColumn<bool>("atHome");
    // "@" stands for a folder that exists.
    QTest::newRow("a path in a folder that exists opens there, its file named") << u"@/modemlog.txt"_qs << false;
    QTest::newRow("a path to a file not there yet opens in its folder") << u"@/none yet.txt"_qs << false;
    QTest::newRow("no path opens the home folder") << u""_qs << true;
    QTest::newRow("a name without a folder opens the home folder, not the working directory") << u"nothing"_qs << true;
    QTest::newRow("a path in a folder that is gone opens the home folder") << u"@/gone/modemlog.txt"_qs << true;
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
