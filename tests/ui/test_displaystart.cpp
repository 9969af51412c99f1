// The window start on a display that is named but does not answer: one line
// on standard error and exit status 1, as when no display is named at all.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestDisplayStart : public QObject {
    Q_OBJECT
private slots:
    void aDisplayThatDoesNotAnswerIsOneLineAndStatus1_data();
    void aDisplayThatDoesNotAnswerIsOneLineAndStatus1();
};

void TestDisplayStart::aDisplayThatDoesNotAnswerIsOneLineAndStatus1_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    // No server listens at display 65123; the Wayland socket is a name in an
    // empty runtime folder.
    QTest::newRow("an X display no server listens at") << u"DISPLAY"_s << u":65123"_s;
    QTest::newRow("a Wayland socket that is gone") << u"WAYLAND_DISPLAY"_s << u"wayland-gone"_s;
}

void TestDisplayStart::aDisplayThatDoesNotAnswerIsOneLineAndStatus1() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    env.insert(variable, value);
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DOZU_BINARY), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString expected = u"dozu32: the display does not answer ("_s + variable + u'=' + value +
                             u"); dozu32 --report prints the month without windows\n"_s;
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), expected);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

QTEST_MAIN(TestDisplayStart)
#include "test_displaystart.moc"
