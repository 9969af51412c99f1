// Kills while the driver writes: three copies of the real program at a time,
// most of them killed at a random moment, while a writer adds connections to
// the modem log the way drivers do (opening it for every line, for every
// connection, or keeping it open). However the kills fall, every line of the
// log reaches the archive once and every connection the history once.

#include "core/codec.h"
#include "fakeservices.h"
#include "history_support.h"
#include "programhome.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0120123456"_s;
const QStringList kReport{u"--report"_s, u"--today"_s, u"1997-05-20"_s};

// Connection `i` of the writer: thirty seconds, two minutes after the one before.
QStringList connectionLines(int i) {
    const int minute = 2 * i;
    const QString at = QString::number(minute / 60).rightJustified(2, u'0') + u':' +
                       QString::number(minute % 60).rightJustified(2, u'0');
    const QString from = logPrefix(u"05-03-1997 "_s + at + u":00"_s);
    const QString to = logPrefix(u"05-03-1997 "_s + at + u":30"_s);
    return {from + u"受信 : ATDT"_s + kNumber + u"<cr>"_s, from + u"28800 bps で接続が確立しました。"_s,
            to + u"切断中です。"_s};
}

enum class Opens { EachLine, EachConnection, KeptOpen };

bool writeAll(int fd, const QByteArray& bytes) {
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

int openLog(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

// The driver: writes `count` connections into the log at its name, one
// every `pace`, opening the log as `opens` says. False when a write failed.
bool drive(const QString& log, Opens opens, int count, std::chrono::microseconds pace) {
    int kept = opens == Opens::KeptOpen ? openLog(log) : -1;
    bool ok = opens != Opens::KeptOpen || kept >= 0;
    for (int i = 0; i < count && ok; ++i) {
        const QStringList lines = connectionLines(i);
        if (opens == Opens::EachLine) {
            for (const QString& line : lines) {
                const int fd = openLog(log);
                ok = ok && fd >= 0 && writeAll(fd, cp932Lines({line}));
                if (fd >= 0)
                    ::close(fd);
            }
        } else if (opens == Opens::EachConnection) {
            const int fd = openLog(log);
            ok = fd >= 0 && writeAll(fd, cp932Lines(lines));
            if (fd >= 0)
                ::close(fd);
        } else {
            ok = writeAll(kept, cp932Lines(lines));
        }
        std::this_thread::sleep_for(pace);
    }
    if (kept >= 0)
        ::close(kept);
    return ok;
}

} // namespace

Q_DECLARE_METATYPE(Opens)

class TestLiveWriter : public QObject {
    Q_OBJECT
private slots:
    void killsBesideALiveWriterLoseAndDoubleNothing_data() {
        QTest::addColumn<Opens>("opens");
        QTest::newRow("a writer that opens the log for every line") << Opens::EachLine;
        QTest::newRow("a writer that opens the log for every connection") << Opens::EachConnection;
        QTest::newRow("a writer that keeps the log open") << Opens::KeptOpen;
    }
    void killsBesideALiveWriterLoseAndDoubleNothing() {
        QFETCH(Opens, opens);
        ProgramHome home;
        const QString log = home.path(u"modemlog.txt"_s);
        QVERIFY(home.writeSettings({.modem = log, .telno = kNumber}));
        constexpr int kConnections = 150;
        // Logged, so that a failing order of kills can be run again.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo() << "seed" << seed;
        QRandomGenerator random(seed);

        std::atomic<bool> written{false};
        bool wrote = false;
        std::thread driver([&] {
            wrote = drive(log, opens, kConnections, std::chrono::milliseconds(20));
            written = true;
        });
        int runs = 0;
        int kills = 0;
        while (!written || runs < 300) {
            QList<QProcess*> copies;
            for (int c = 0; c < 3; ++c) {
                auto* p = new QProcess;
                p->setProcessEnvironment(home.environment());
                p->start(programBinary(), kReport);
                copies.append(p);
            }
            for (QProcess* p : std::as_const(copies)) {
                // Four in five are killed, anywhere from their start to their end.
                if (random.bounded(5) != 0 && p->waitForStarted()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(40000)));
                    p->kill();
                    ++kills;
                }
            }
            for (QProcess* p : std::as_const(copies)) {
                p->waitForFinished(60000);
                delete p;
            }
            runs += 3;
        }
        driver.join();
        QVERIFY(wrote);
        // The runs after the last kill finish what the kills left.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(home.run(kReport).status, 0);
        qInfo() << runs << "runs," << kills << "killed";

        QStringList lines;
        QStringList history;
        for (int i = 0; i < kConnections; ++i) {
            lines += connectionLines(i);
            const QString at = QString::number(2 * i / 60).rightJustified(2, u'0') + u':' +
                               QString::number(2 * i % 60).rightJustified(2, u'0');
            history += historyText(kNumber, u"1997.05.03"_s, at + u":00"_s, at + u":30"_s);
        }
        QCOMPARE(fileLines(home.archive()), lines);
        QCOMPARE(fileLines(home.history()), history);
    }
};

QTEST_GUILESS_MAIN(TestLiveWriter)
#include "test_livewriter.moc"
