// The desktop warnings: each takes the place of the one before it, so at most
// one of them is on screen. Through a sender that answers when told, and
// through the real notifications' library on a private session bus, to a
// notification service of the test's own.

#include "app/notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLibrary>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps each notification's answer until the test gives it.
class HeldSender final : public NotificationSender {
public:
    struct Call {
        QString summary;
        uint replaces;
        std::function<void(uint)> shown;
        std::function<void(const QString&)> failed;
    };
    explicit HeldSender(QList<Call>* calls) : calls_(calls) {}
    void send(const QString& summary, const QString&, bool, uint replaces, const std::function<void(uint)>& shown,
              const std::function<void(const QString&)>& failed) override {
        calls_->append({summary, replaces, shown, failed});
    }

private:
    QList<Call>* calls_;
};

// org.freedesktop.Notifications as far as Notify: each notification gets the
// next id, or the one it replaces.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary;
        uint replaces;
        uint id;
    };
    QList<Shown> shown;

public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString&,
                const QStringList&, const QVariantMap&, int) {
        const uint id = replaces != 0 ? replaces : nextId_++;
        shown.append({summary, replaces, id});
        return id;
    }

private:
    uint nextId_ = 41;
};

} // namespace

class TestNotifier : public QObject {
    Q_OBJECT
private slots:
    void eachWarningReplacesTheOneBefore_data();
    void eachWarningReplacesTheOneBefore();
    void theLibraryReplacesOverTheBus();
    void cleanupTestCase();

private:
    QProcess bus_;
};

// Each step is "send X", "answer ID" (the last call's notification is shown
// with that id) or "fail" (the last call could not be shown).
void TestNotifier::eachWarningReplacesTheOneBefore_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("sent"); // each call as "summary replaces id"
    QTest::newRow("each warning replaces the one shown before it")
        << QStringList{u"send 30"_s, u"answer 7"_s, u"send 10"_s, u"answer 8"_s, u"send 0"_s}
        << QStringList{u"30 replaces 0"_s, u"10 replaces 7"_s, u"0 replaces 8"_s};
    QTest::newRow("a warning sent before the last one's id came waits for it")
        << QStringList{u"send 30"_s, u"send 10"_s, u"answer 7"_s}
        << QStringList{u"30 replaces 0"_s, u"10 replaces 7"_s};
    QTest::newRow("of the warnings waiting only the newest is sent")
        << QStringList{u"send 30"_s, u"send 10"_s, u"send 0"_s, u"answer 7"_s}
        << QStringList{u"30 replaces 0"_s, u"0 replaces 7"_s};
    QTest::newRow("a warning that failed leaves the one shown before it to be replaced")
        << QStringList{u"send 30"_s, u"answer 7"_s, u"send 10"_s, u"fail"_s, u"send 0"_s}
        << QStringList{u"30 replaces 0"_s, u"10 replaces 7"_s, u"0 replaces 7"_s};
    QTest::newRow("a warning waiting behind one that failed is still sent")
        << QStringList{u"send 30"_s, u"send 10"_s, u"fail"_s} << QStringList{u"30 replaces 0"_s, u"10 replaces 0"_s};
}

void TestNotifier::eachWarningReplacesTheOneBefore() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);
    QList<HeldSender::Call> calls;
    DesktopNotifier notifier(std::make_unique<HeldSender>(&calls));
    for (const QString& step : steps) {
        const QString word = step.section(u' ', 0, 0);
        const QString value = step.section(u' ', 1);
        if (word == u"send"_s) {
            notifier.send(value, u"body"_s, false);
        } else {
            QVERIFY(!calls.isEmpty());
            const HeldSender::Call last = calls.last();
            if (word == u"answer"_s)
                last.shown(value.toUInt());
            else
                last.failed(u"refused"_s);
        }
    }
    QStringList told;
    for (const HeldSender::Call& c : calls)
        told.append(c.summary + u" replaces "_s + QString::number(c.replaces));
    QCOMPARE(told, sent);
}

// The library's Notify carries the id the service gave the warning before.
void TestNotifier::theLibraryReplacesOverTheBus() {
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        QSKIP("dbus-daemon is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Nothing on this bus but what the test puts there: no service is
    // started by the bus.
    QFile config(dir.filePath(u"bus.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:tmpdir=" +
                 QFile::encodeName(dir.path()) +
                 "</listen><auth>EXTERNAL</auth>"
                 "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                 "<allow own=\"*\"/></policy>"
                 "</busconfig>\n");
    config.close();
    bus_.start(u"dbus-daemon"_s,
               {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    QVERIFY(bus_.waitForStarted());
    QVERIFY(QTest::qWaitFor([this] { return bus_.canReadLine(); }, 10000));
    const QByteArray address = bus_.readLine().trimmed();
    // Read by the session bus's first use, which is the library's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QDBusConnection serviceBus = QDBusConnection::connectToBus(QString::fromLatin1(address), u"service"_s);
    QVERIFY(serviceBus.isConnected());
    NotificationService service;
    QVERIFY(serviceBus.registerObject(u"/org/freedesktop/Notifications"_s, &service, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(u"org.freedesktop.Notifications"_s));

    QLibrary library(QString::fromUtf8(DOZU_NOTIFICATIONS_MODULE));
    const auto start = reinterpret_cast<NotificationsStart>(library.resolve(kNotificationsStart));
    QVERIFY2(start, qPrintable(library.errorString()));
    {
        DesktopNotifier notifier{std::unique_ptr<NotificationSender>(start())};
        // The second goes out before the first one's id is back: it waits for it.
        notifier.send(u"30"_s, u"body"_s, false);
        notifier.send(u"10"_s, u"body"_s, false);
        QTRY_COMPARE(service.shown.size(), 2);
        notifier.send(u"0"_s, u"body"_s, true);
        QTRY_COMPARE(service.shown.size(), 3);
        QStringList told;
        for (const NotificationService::Shown& s : service.shown)
            told.append(s.summary + u" replaces "_s + QString::number(s.replaces));
        QCOMPARE(told, (QStringList{u"30 replaces 0"_s, u"10 replaces 41"_s, u"0 replaces 41"_s}));
    }
    QDBusConnection::disconnectFromBus(u"service"_s);
}

void TestNotifier::cleanupTestCase() {
    if (bus_.state() != QProcess::NotRunning) {
        bus_.kill();
        bus_.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestNotifier)
#include "test_notifier.moc"
