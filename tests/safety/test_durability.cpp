// Durability of the files when the program itself is stopped or its disk
// misbehaves: the order of the system calls of a rewrite, a kill at every write,
// flush, rename and delete, a second copy running at once, and a full or
// read-only directory. These run the real program in its report mode.

#include "app/report.h"
#include "core/codec.h"
#include "fakeservices.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0120123456"_s;

// The modem log lines of `count` connections of ten minutes on 2 May 1997.
QStringList modemLog(int first, int count) {
    QStringList lines;
    for (int i = first; i < first + count; ++i) {
        const QString h = QString::number(10 + i / 6).rightJustified(2, u'0');
        const QString m = QString::number((i % 6) * 10).rightJustified(2, u'0');
        const QString from = logPrefix(u"05-02-1997 "_s + h + u':' + m + u":00"_s);
        const QString to = logPrefix(u"05-02-1997 "_s + h + u':' + m + u":30"_s);
        lines << from + u"受信 : ATDT"_s + kNumber + u"<cr>"_s;
        lines << from + u"28800 bps で接続が確立しました。"_s;
        lines << to + u"切断中です。"_s;
    }
    return lines;
}

// One user's home with a modem log outside the program directory.
struct Home : ProgramHome {
    QString modemlog() const { return path(u"modemlog.txt"_s); }
    // Where a run takes the modem log aside to read it.
    QString taken() const { return modemlog() + u".dozu32-reading"_s; }
    QString phone() const { return path(u"phone.txt"_s); }

    // The history holds three old lines (one of them twice), the archive the log of a former run,
    // and a new modem log of four connections waits, with a fifth still open at its end (its cut
    // comes in the next log).
    // With `strike`, the other program logged the second old line's connection,
    // so the refresh strikes it in the same rewrite that drops the repeat.
    // With `full`, earlier lines fill the history to its table first, so the
    // new connections move its oldest lines to the older history.
    void prepare(bool firstRunOfThisVersion, bool strike = false, bool full = false) {
        writeSettings({.modem = modemlog(),
                       .phone = strike ? phone() : QString(),
                       .telno = kNumber,
                       .thisVersion = !firstRunOfThisVersion});
        if (strike)
            writeBytes(phone(), cp932Lines({u"other 1997.05.01(　) 01:10:00～01:20:00"_s}));
        QStringList lines;
        for (int i = 0; i < 3; ++i)
            lines << historyText(kNumber, u"1997.05.01"_s, u"0%1:00:00"_s.arg(i), u"0%1:30:00"_s.arg(i));
        // One line twice, so the de-duplication has a rewrite to do.
        lines.append(lines[0]);
        QStringList earlier;
        for (int i = 0; full && earlier.size() + lines.size() < kHistoryCapacity; ++i)
            earlier << historyText(kNumber, QDate(1990, 1, 1).addDays(i / 10).toString(u"yyyy.MM.dd"_s),
                                   u"20:%1:00"_s.arg(i % 10, 2, 10, QChar(u'0')),
                                   u"20:%1:30"_s.arg(i % 10, 2, 10, QChar(u'0')));
        writeBytes(history(), cp932Lines(earlier + lines));
        writeBytes(archive(), cp932Lines(modemLog(0, 2)));
        writeBytes(modemlog(), cp932Lines(modemLog(2, 4) + modemLog(6, 1).mid(0, 2)));
    }
};

// True when the traced line is the call `call` (e.g. "close(5)") and it succeeded;
// strace pads the result with spaces.
bool succeeded(const QString& line, const QString& call) {
    return line.contains(call) && line.trimmed().endsWith(u"= 0"_s);
}

// The traced calls one a line, each where it ended. With more than one
// thread, strace splits a call another thread interrupts into a line
// "PID call(args <unfinished ...>" and a later "PID <... call resumed>rest";
// the two are joined at the place of the second.
QStringList wholeCalls(const QStringList& traced) {
    static const QString kUnfinished = u" <unfinished ...>"_s;
    static const QRegularExpression resumed(u"^(\\d+)\\s+<\\.\\.\\. \\w+ resumed>(.*)$"_s);
    QHash<QString, QString> begun; // by thread
    QStringList calls;
    for (const QString& line : traced) {
        if (line.endsWith(kUnfinished)) {
            begun.insert(line.section(u' ', 0, 0), line.chopped(kUnfinished.size()));
            continue;
        }
        if (const auto m = resumed.match(line); m.hasMatch() && begun.contains(m.captured(1))) {
            calls.append(begun.take(m.captured(1)) + m.captured(2));
            continue;
        }
        calls.append(line);
    }
    return calls;
}

const QStringList kReport{u"--report"_s, u"--today"_s, u"1997-05-20"_s};

} // namespace

class TestDurability : public QObject {
    Q_OBJECT
    QString strace;

private slots:
    void initTestCase() { strace = QStandardPaths::findExecutable(u"strace"_s); }

    void aRewriteIsFlushedRenamedAndItsDirectoryFlushed() {
        if (strace.isEmpty())
            QSKIP("strace is not installed (scripts/deps installs it)");
        Home home;
        home.prepare(false);
        const QString trace = home.path(u"trace.txt"_s);
        QCOMPARE(home.run(QStringList{u"-f"_s, u"-o"_s, trace, u"-e"_s,
                                      u"trace=openat,write,fsync,fdatasync,close,rename,renameat2,unlink"_s,
                                      programBinary()} +
                              kReport,
                          {.launcher = strace})
                     .status,
                 0);
        QFile f(trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList calls = wholeCalls(QString::fromUtf8(f.readAll()).split(u'\n'));

        // Follow what happens to each descriptor of a temporary history file.
        static const QRegularExpression openTemp(u"openat\\(.*\\.msnlog\\.txt\\.tmp\\.\\w+\".*\\) = (\\d+)"_s);
        int rewrites = 0;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const auto m = openTemp.match(calls[i]);
            if (!m.hasMatch())
                continue;
            const QString fd = m.captured(1);
            qsizetype sync = -1, close = -1, rename = -1, dirSync = -1;
            for (qsizetype j = i + 1; j < calls.size(); ++j) {
                const QString& c = calls[j];
                if (sync < 0 && c.contains(u"fsync("_s + fd + u')'))
                    sync = j;
                else if (sync >= 0 && close < 0 && succeeded(c, u"close("_s + fd + u')'))
                    close = j;
                else if (close >= 0 && rename < 0 && c.contains(u"rename("_s) && succeeded(c, u"msnlog.txt\")"_s))
                    rename = j;
                else if (rename >= 0 && dirSync < 0 && c.contains(u"O_DIRECTORY"_s)) {
                    // The directory is opened, then flushed.
                    for (qsizetype k = j + 1; k < calls.size() && k < j + 4; ++k)
                        if (calls[k].contains(u"fsync("_s))
                            dirSync = k;
                    break;
                }
            }
            QVERIFY2(sync > i && close > sync && rename > close && dirSync > rename,
                     qPrintable(u"rewrite at trace line "_s + QString::number(i)));
            ++rewrites;
        }
        QVERIFY(rewrites >= 1);

        // The modem log is deleted only after the archive was flushed.
        qsizetype archiveSync = -1, unlink = -1;
        QString archiveFd;
        static const QRegularExpression openArchive(u"openat\\(.*modemlog\\.bak\", O_WRONLY.*\\) = (\\d+)"_s);
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const auto m = openArchive.match(calls[i]);
            if (m.hasMatch())
                archiveFd = m.captured(1);
            if (!archiveFd.isEmpty() && archiveSync < 0 && succeeded(calls[i], u"fsync("_s + archiveFd + u')'))
                archiveSync = i;
            if (succeeded(calls[i], u"unlink(\""_s + home.taken() + u"\")"_s))
                unlink = i;
        }
        QVERIFY(unlink > 0);
        QVERIFY(archiveSync > 0 && archiveSync < unlink);
    }

    void aKillAtAnyWriteFlushRenameOrDeleteLosesNothing_data() {
        QTest::addColumn<bool>("rebuild");
        QTest::addColumn<bool>("strike");
        QTest::addColumn<bool>("full");
        QTest::newRow("an ordinary start") << false << false << false;
        QTest::newRow("a first start of this version, which rebuilds from the archive") << true << false << false;
        QTest::newRow("a start that strikes and de-duplicates in one rewrite") << false << true << false;
        QTest::newRow("a start with the history at its table, whose oldest lines move") << false << false << true;
    }
    void aKillAtAnyWriteFlushRenameOrDeleteLosesNothing() {
        QFETCH(bool, rebuild);
        QFETCH(bool, strike);
        QFETCH(bool, full);
        // The struck line may be gone as soon as the rewrite is in place.
        const QByteArray struck = "(\x81\x40) 01:00:00";
        if (strace.isEmpty())
            QSKIP("strace is not installed (scripts/deps installs it)");
        QSet<QByteArray> oldHistory;
        QByteArray oldArchive;
        QList<QByteArray> logLines;
        {
            Home h;
            h.prepare(rebuild, strike, full);
            for (const QByteArray& l : splitLines(readBytes(h.history())))
                oldHistory.insert(l);
            oldArchive = readBytes(h.archive());
            logLines = splitLines(readBytes(h.modemlog()));
        }
        int points = 0;
        for (const char* call : {"write", "fsync", "rename", "renameat2", "unlink", "ftruncate"}) {
            for (int n = 1; n < 40; ++n) {
                Home home;
                home.prepare(rebuild, strike, full);
                const QString inject =
                    u"inject="_s + QString::fromLatin1(call) + u":signal=KILL:when="_s + QString::number(n);
                const int code =
                    home.run(QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, inject, programBinary()} +
                                 kReport,
                             {.launcher = strace})
                        .status;
                if (code == 0)
                    break; // fewer than n such calls: every point of this call is tried
                ++points;
                // Right after the kill: the history is whole lines within its
                // table, and every old line is in the history, in the older
                // history or in the history moved aside.
                const QByteArray history = readBytes(home.history());
                QVERIFY(history.isEmpty() || history.endsWith("\r\n"));
                QVERIFY(splitLines(history).size() <= kHistoryCapacity);
                QSet<QByteArray> kept;
                for (const QByteArray& l : splitLines(history) + splitLines(readBytes(home.setAside())) +
                                               splitLines(readBytes(home.file(kOlderHistoryFileName))))
                    kept.insert(l);
                for (const QByteArray& l : oldHistory)
                    QVERIFY2(kept.contains(l) || (strike && l.contains(struck)),
                             qPrintable(u"old line lost after a kill at "_s + inject));
                // The archive only gained whole lines; each modem log line is
                // in the archive or still in the modem log.
                const QByteArray archive = readBytes(home.archive());
                QVERIFY(archive.startsWith(oldArchive));
                QVERIFY(archive.isEmpty() || archive.endsWith("\r\n"));
                // (it may have been taken aside to be read).
                if (!QFile::exists(home.modemlog()) && !QFile::exists(home.taken())) {
                    const QList<QByteArray> archived = splitLines(archive);
                    for (const QByteArray& l : logLines)
                        QVERIFY2(archived.contains(l), qPrintable(u"log line lost after "_s + inject));
                } else {
                    const QByteArray left = readBytes(QFile::exists(home.taken()) ? home.taken() : home.modemlog());
                    const QList<QByteArray> archived = splitLines(archive);
                    for (const QByteArray& l : logLines)
                        QVERIFY2(archived.contains(l) || splitLines(left).contains(l),
                                 qPrintable(u"log line lost after "_s + inject));
                }
                // The driver writes the cut of the open connection.
                QFile more(home.modemlog());
                QVERIFY(more.open(QIODevice::Append));
                more.write(cp932Lines(modemLog(6, 1).mid(2)));
                more.close();
                // A restart finishes the work: each new connection once, and
                // after a rebuild the archive's connections too.
                QCOMPARE(home.run(kReport).status, 0);
                // The older history's lines count as the history's.
                const QByteArray after = readBytes(home.file(kOlderHistoryFileName)) + readBytes(home.history());
                QVERIFY(splitLines(readBytes(home.history())).size() <= kHistoryCapacity);
                QVERIFY(!full || QFile::exists(home.file(kOlderHistoryFileName)));
                // A temporary file a kill left behind is gone after the restart.
                QCOMPARE(QDir(home.data()).entryList({u".*tmp*"_s}, QDir::Hidden | QDir::Files), QStringList());
                if (rebuild)
                    for (const QByteArray& time :
                         {QByteArray("(\x81\x40) 10:00:00"), QByteArray("(\x81\x40) 10:10:00")})
                        QVERIFY2(after.count(time) == 1, qPrintable(u"rebuild lost after "_s + inject));
                // Every line of the modem log archived once, in order.
                QVERIFY2(readBytes(home.archive()) == oldArchive + cp932Lines(modemLog(2, 4) + modemLog(6, 1)),
                         qPrintable(u"archive not exact after "_s + inject));
                // The old lines once each, but the struck one not at all (a
                // rebuild starts the history afresh from the archive).
                for (const QByteArray& l : oldHistory)
                    QVERIFY2(rebuild || after.count(l) == (strike && l.contains(struck) ? 0 : 1),
                             qPrintable(u"old line not once after "_s + inject));
                for (int c = 2; c < 7; ++c) {
                    const QByteArray time = "(\x81\x40) " + QByteArray::number(10 + c / 6).rightJustified(2, '0') +
                                            ':' + QByteArray::number((c % 6) * 10).rightJustified(2, '0') + ":00";
                    QCOMPARE(after.count(time), qsizetype(1));
                }
            }
        }
        qInfo() << "kill points tried:" << points;
        QVERIFY(points > 10);
    }

    void twoCopiesAtOnceTakeEachConnectionOnce() {
        Home home;
        home.prepare(false);
        const QByteArray oldArchive = readBytes(home.archive());
        const QByteArray log = readBytes(home.modemlog());
        QList<QProcess*> copies;
        for (int i = 0; i < 4; ++i) {
            auto* p = new QProcess(this);
            p->setProcessEnvironment(home.environment());
            p->start(programBinary(), kReport);
            copies.append(p);
        }
        for (QProcess* p : copies) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        QCOMPARE(readBytes(home.archive()), oldArchive + log);
        const QByteArray history = readBytes(home.history());
        const QList<QByteArray> lines = splitLines(history);
        QCOMPARE(lines.size(), 3 + 4);
        QCOMPARE(QSet<QByteArray>(lines.begin(), lines.end()).size(), 7);
    }

    void aReadOnlyDirectoryKeepsEveryFileAsItWas() {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user who may only read");
        Home home;
        home.prepare(false);
        // Everything readable by all, writable only by its owner (root).
        for (const QString& p : {home.root(), home.config(), home.dataRoot(), home.data()})
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                         QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        // The lock file is there already, as after any earlier run: a lock
        // that cannot even be made keeps every step from running.
        QVERIFY(writeBytes(home.lock(), QByteArray()));
        const QStringList names{home.history(), home.archive()};
        QList<QByteArray> before;
        for (const QString& n : names)
            before << readBytes(n);
        const QByteArray log = readBytes(home.modemlog());
        const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        if (setpriv.isEmpty())
            QSKIP("setpriv is not installed");
        const ProgramRun run = home.run(
            QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, programBinary()} + kReport,
            {.launcher = setpriv});
        // The figures are printed, but the status says that nothing new could be counted.
        QCOMPARE(run.status, kFailedStatus);
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(readBytes(names[i]), before[i]);
        QCOMPARE(readBytes(home.modemlog()) + readBytes(home.taken()), log);
        // The failed rewrite of the history said so.
        QVERIFY(QString::fromUtf8(run.errors).contains(u"msnlog.txt書き込みerror:step by msnlogchk"_s));
    }

    void aFullDiskKeepsEveryFileAsItWas() {
        if (::geteuid() != 0)
            QSKIP("needs root to mount a small file system");
        Home home;
        home.prepare(false);
        // A file system just big enough for the files as they are.
        const QString mount = home.path(u"small"_s);
        QDir().mkpath(mount);
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=512k"_s, u"tmpfs"_s, mount}) != 0)
            QSKIP("a tmpfs cannot be mounted here");
        const QString data = mount + u"/data/dozu32"_s;
        QDir().mkpath(data);
        // Files that end exactly on a page, so that no append finds room left in
        // a page the file already has: 4096 lines of 63 bytes are 63 pages.
        QStringList history;
        for (int i = 0; i < 4096; ++i)
            history << historyText(kNumber, u"1997.04."_s + QString::number(1 + i / 200).rightJustified(2, u'0'),
                                   u"0"_s + QString::number(i % 200 / 60) + u':' +
                                       QString::number(i % 60).rightJustified(2, u'0') + u":00"_s,
                                   u"09:00:00"_s);
        QVERIFY(writeBytes(data + u'/' + QString::fromUtf16(kHistoryFileName), cp932Lines(history)));
        QByteArray archive = cp932Lines(modemLog(0, 2));
        const qsizetype pad = 4096 - archive.size() % 4096;
        archive += QByteArray(pad - 2, '.') + "\r\n";
        QVERIFY(writeBytes(data + u'/' + QString::fromUtf16(kArchiveFileName), archive));
        // Fill what is left.
        QFile filler(mount + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        const QByteArray historyBefore = readBytes(data + u'/' + QString::fromUtf16(kHistoryFileName));
        const QByteArray archiveBefore = readBytes(data + u'/' + QString::fromUtf16(kArchiveFileName));
        const QByteArray log = readBytes(home.modemlog());

        QProcess p;
        QProcessEnvironment env = home.environment();
        env.insert(u"XDG_DATA_HOME"_s, mount + u"/data"_s);
        p.setProcessEnvironment(env);
        p.start(programBinary(), kReport);
        const bool finished = p.waitForFinished(60000);
        const QByteArray historyAfter = readBytes(data + u'/' + QString::fromUtf16(kHistoryFileName));
        const QByteArray archiveAfter = readBytes(data + u'/' + QString::fromUtf16(kArchiveFileName));
        // Whole, in its place or taken aside to be read at the next refresh.
        const QByteArray logAfter = readBytes(home.modemlog()) + readBytes(home.taken());
        QProcess::execute(u"umount"_s, {mount});
        QVERIFY(finished);
        QCOMPARE(p.exitCode(), kFailedStatus);
        QCOMPARE(historyAfter, historyBefore);
        QCOMPARE(archiveAfter, archiveBefore);
        QCOMPARE(logAfter, log);
    }
};

QTEST_GUILESS_MAIN(TestDurability)
#include "test_durability.moc"
