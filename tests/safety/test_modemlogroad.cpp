// The modem log's road in the set-ups that lost or doubled connections: a log
// read where it lies, a log cut back or replaced, a record that names another
// file or cannot be read, a lock that cannot be had, a log taken aside just
// before the setting changed, a symlinked log, an archive that fails, the cap,
// and a report that must not pass a failure for a good month.

#include "app/report.h"
#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "core/settings.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/modemlog.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0123"_s;

// The lines of connections `from` to `to` - 1 of one long made-up log.
QStringList connections(int from, int to) {
    return connectionsLog(to, kNumber).mid(3 * from, 3 * (to - from));
}

QStringList historyOf(int from, int to) {
    return connectionHistoryLines(from, to, kNumber);
}

// A program directory and two folders a driver may write its log into.
struct Road {
    FakeServices sv;
    State st;
    QString first;
    QString second;

    Road() {
        first = sv.file(u"driver"_s);
        second = sv.file(u"other-driver"_s);
        QDir().mkpath(first);
        QDir().mkpath(second);
        st.version = buildVersion();
        st.modempath = log();
    }
    QString log(bool inSecond = false) const { return (inSecond ? second : first) + u"/modem.log"_s; }
    QString history() { return historyFile(sv); }
    QString archive() { return archiveFile(sv); }
    // A run of the program: everything in memory is new, the setting kept.
    void run() {
        const QString modem = st.modempath;
        st = State();
        st.version = buildVersion();
        st.modempath = modem;
        startfilesteps(st, sv);
    }
    RoadRecord record() {
        RoadRecord r;
        readRoadRecord(sv, r);
        return r;
    }
};

// A folder the program may not change, as a read-only mount or an immutable
// folder is: renames and removals in it fail as those do.
files::FailHook frozen(const QString& folder) {
    return [folder](files::Op op, const QString& path) {
        if ((op == files::Op::Rename || op == files::Op::Remove) && path.startsWith(folder + u'/')) {
            errno = EACCES;
            return true;
        }
        return false;
    };
}

// A history one line short of the table's capacity, where the de-duplication
// no longer runs and so no longer hides a connection appended twice.
QStringList fillerToTheCap() {
    QStringList filler;
    for (int i = 0; i < kHistoryCapacity - 1; ++i)
        filler.append(historyText(u"9999"_s, u"1990.01.01"_s, u"00:00:00"_s, u"00:00:01"_s)
                          .replace(0, 4, QString::number(i).rightJustified(4, u'0')));
    return filler;
}

// Replaces a file by a new one, as a driver that starts a fresh log does.
bool replaceFile(const QString& path, const QStringList& lines) {
    const QString fresh = path + u".new"_s;
    return writeTextLines(fresh, lines) && ::rename(QFile::encodeName(fresh), QFile::encodeName(path)) == 0;
}

// What becomes of a log after its first reading, and what its folder allows.
enum class Then { AnotherLog, Replaced, WrittenOn, CutBack };
enum class Folder { Frozen, NoRename, Free };

} // namespace

Q_DECLARE_METATYPE(Then)
Q_DECLARE_METATYPE(Folder)

class TestModemLogRoad : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    // The read position knows its file: whatever became of the log, or
    // whichever log the setting names now, every connection is counted once.
    void everyConnectionIsCountedOnceWhateverBecameOfTheLog_data() {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<Then>("then");
        QTest::addColumn<int>("total"); // connections in the history at the end
        QTest::newRow("a log read in place, then the setting names another log")
            << Folder::Frozen << Then::AnotherLog << 2;
        QTest::newRow("a log read in place is replaced by a longer one") << Folder::Frozen << Then::Replaced << 3;
        QTest::newRow("a log read in place is written on") << Folder::Frozen << Then::WrittenOn << 2;
        QTest::newRow("a log that could be removed but not renamed is followed by a longer one")
            << Folder::NoRename << Then::Replaced << 3;
        QTest::newRow("a driver that keeps the log open cuts it back to nothing and writes on")
            << Folder::Free << Then::CutBack << 3;
    }
    void everyConnectionIsCountedOnceWhateverBecameOfTheLog() {
        QFETCH(Folder, folder);
        QFETCH(Then, then);
        QFETCH(int, total);
        Road r;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        // The driver that keeps its log open holds it from the start.
        const int fd = then == Then::CutBack ? ::open(QFile::encodeName(r.log()).constData(), O_WRONLY) : -1;
        if (folder == Folder::Frozen)
            files::setFailHook(frozen(r.first));
        else if (folder == Folder::NoRename)
            files::setFailHook(
                [&](files::Op op, const QString& path) { return op == files::Op::Rename && path.startsWith(r.first); });
        r.run();
        QCOMPARE(fileLines(r.history()), historyOf(0, 1));

        switch (then) {
        case Then::AnotherLog:
            QVERIFY(writeTextLines(r.log(true), connections(1, 2)));
            r.st.modempath = r.log(true);
            break;
        case Then::Replaced:
            QVERIFY(replaceFile(r.log(), connections(1, 3)));
            break;
        case Then::WrittenOn: {
            QFile more(r.log());
            QVERIFY(more.open(QIODevice::Append));
            more.write(cp932Lines(connections(1, 2)));
            break;
        }
        case Then::CutBack: {
            // Through the descriptor the driver kept: the log is wherever
            // the program put it, and now holds only the new connections.
            QVERIFY(fd >= 0);
            QCOMPARE(::ftruncate(fd, 0), 0);
            const QByteArray fresh = cp932Lines(connections(1, 3));
            QCOMPARE(::pwrite(fd, fresh.constData(), size_t(fresh.size()), 0), ssize_t(fresh.size()));
            ::close(fd);
            break;
        }
        }
        for (int i = 0; i < 3; ++i)
            r.run();
        QCOMPARE(fileLines(r.history()), historyOf(0, total));
    }

    // A log whose folder will never let it go is read on from where it was
    // left, and the user is told once.
    void aLogThatCanNeverBeRemovedIsSaidOnce() {
        Road r;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        HookGuard guard(frozen(r.first));
        r.run();
        r.run();
        QCOMPARE(r.sv.messageTexts(), QStringList{logNeverRemovedMessage(r.log())});
        QCOMPARE(fileLines(r.archive()), connections(0, 1));
        QCOMPARE(fileLines(r.history()), historyOf(0, 1));
    }

    // A path read back from the record passes the setting's checks: it is
    // the setting's log or a log taken aside, and never a file of the program,
    // the settings file or a file of the user's.
    void aRecordNamingAnotherFileIsIgnored_data() {
        QTest::addColumn<QString>("named");
        QTest::newRow("a record naming the history") << u"msnlog.txt"_s;
        QTest::newRow("a record naming the settings file") << u"settings"_s;
        QTest::newRow("a record naming a file of the user's") << u"letter.txt"_s;
    }
    void aRecordNamingAnotherFileIsIgnored() {
        QFETCH(QString, named);
        Road r;
        r.sv.store.file = r.sv.file(u"../settings.ini"_s);
        const QString path = named == u"settings"_s     ? r.sv.store.file
                             : named == u"letter.txt"_s ? r.sv.file(u"../letter.txt"_s)
                                                        : r.sv.file(named);
        const QByteArray bytes = cp932Lines(connections(5, 6));
        QVERIFY(writeBytes(path, bytes));
        RoadRecord forged;
        forged.log = path;
        forged.identity = files::identityOf(path);
        QVERIFY(writeRoadRecord(r.sv, forged));
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        r.run();
        // Neither archived nor removed; the history only gains the new line.
        QVERIFY(readBytes(path).startsWith(bytes));
        if (named != u"msnlog.txt"_s)
            QCOMPARE(readBytes(path), bytes);
        QVERIFY(!readBytes(r.archive()).contains(bytes));
        QCOMPARE(r.sv.messageTexts(), QStringList{roadForeignMessage(path)});
        // The setting's log is read as usual, and the message is not repeated.
        r.run();
        QCOMPARE(r.sv.messages.size(), 1);
        if (named != u"msnlog.txt"_s)
            QCOMPARE(fileLines(r.history()), historyOf(0, 1));
    }

    // A state file that is there but cannot be read stops the road: it is
    // kept as it is, the log is left alone, and the next refresh tries again.
    void aStateFileThatCannotBeReadIsKept_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("op");
        const QString name = u"modemlog.pos"_s;
        QTest::newRow("modemlog.pos cannot be opened (no permission)") << name << int(files::Op::Open);
        QTest::newRow("modemlog.pos cannot be read (an I/O error)") << name << int(files::Op::Read);
    }
    void aStateFileThatCannotBeReadIsKept() {
        QFETCH(QString, name);
        QFETCH(int, op);
        Road r;
        // Online at the end of the first log.
        QVERIFY(writeTextLines(r.log(), connections(0, 2).mid(0, 5)));
        r.run();
        QVERIFY(r.record().open.isOpen());
        const QString state = r.sv.file(name);
        const QByteArray before = readBytes(state);
        QVERIFY(writeTextLines(r.log(), connections(1, 2).mid(2)));
        {
            HookGuard guard([&](files::Op o, const QString& p) { return o == files::Op(op) && p == state; });
            r.run();
        }
        QCOMPARE(readBytes(state), before);
        QCOMPARE(r.sv.messageTexts(), QStringList{roadUnreadableMessage(progressFile(r.sv))});
        QVERIFY(QFile::exists(r.log()));
        QVERIFY(r.st.refresh);
        r.run();
        QCOMPARE(fileLines(r.history()), historyOf(0, 2));
    }

    // Settings that could not be read are never written back.
    void unreadableSettingsAreNeverWrittenBack() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString file = config.filePath(u"dadu32raz.ini"_s);
        const QByteArray stored =
            (u"[ini]\nmodem=/somewhere/modem.log\ntelno=0123\n[user]\nverreg="_s + buildVersion() + u'\n').toUtf8();
        QVERIFY(writeBytes(file, stored));
        {
            HookGuard guard([&](files::Op o, const QString& p) { return o == files::Op::Read && p == file; });
            IniSettingsStore store;
            QVERIFY(!store.readable());
            writeSetting(store, kVerregSetting, u"9.9"_s);
            writeSetting(store, kPathSetting, u"/elsewhere"_s);
        }
        QCOMPARE(readBytes(file), stored);
        IniSettingsStore store;
        QVERIFY(store.readable());
        QCOMPARE(readSetting(store, kModemSetting), u"/somewhere/modem.log"_s);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // While the settings cannot be read, nothing that depends on them runs.
    void unreadableSettingsRunNoFileStep() {
        Road r;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        r.sv.store.write(u"ini"_s, u"modem"_s, r.log());
        r.sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
        r.sv.store.unreadable = true;
        State st;
        QVERIFY(!startsequence(st, r.sv));
        QVERIFY(refreshcycle(st, r.sv));
        QCOMPARE(r.sv.messages.size(), 1);
        QVERIFY(!st.filefailures.isEmpty());
        QVERIFY(QFile::exists(r.log()));
        QVERIFY(!QFile::exists(r.history()));
        // Readable again: the next activation reads everything.
        r.sv.store.unreadable = false;
        QVERIFY(refreshcycle(st, r.sv));
        QCOMPARE(fileLines(r.history()), historyOf(0, 1));
    }

    // A lock that cannot be had for any other reason counts as held, and the
    // message names what stands in its way, not another copy.
    void aLockThatCannotBeHadCountsAsBusy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<files::LockRefusal>("why");
        QTest::addColumn<int>("error");
        QTest::newRow("a directory where the lock file goes") << u"directory"_s << files::LockRefusal::Folder << EISDIR;
        QTest::newRow("a symlink where the lock file goes") << u"symlink"_s << files::LockRefusal::Symlink << ELOOP;
        QTest::newRow("a FIFO where the lock file goes") << u"fifo"_s << files::LockRefusal::NotAFile << 0;
    }
    void aLockThatCannotBeHadCountsAsBusy() {
        QFETCH(QString, kind);
        QFETCH(files::LockRefusal, why);
        QFETCH(int, error);
        Road r;
        const QString lock = lockFile(r.sv);
        if (kind == u"directory"_s)
            QVERIFY(QDir().mkpath(lock));
        else if (kind == u"symlink"_s)
            QVERIFY(QFile::link(r.sv.file(u"elsewhere"_s), lock));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        QVERIFY(!startfilesteps(r.st, r.sv));
        QCOMPARE(r.sv.messageTexts(), QStringList{lockRefusedMessage(lock, why, error)});
        QVERIFY(QFile::exists(r.log()));
        QVERIFY(!QFile::exists(r.history()));
    }

    // A run cut off right after the rename, then another log in the setting:
    // the log taken aside is still finished, and the new one read.
    void aLogTakenAsideIsFinishedAfterTheSettingChanged() {
        Road r;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        readmodemlog(r.st, r.sv); // taken aside and scanned, then the run ends
        QVERIFY(QFile::exists(takenPath(r.log())));
        QVERIFY(writeTextLines(r.log(true), connections(1, 2)));
        r.st.modempath = r.log(true);
        r.run();
        r.run();
        QCOMPARE(fileLines(r.history()), historyOf(0, 2));
        QCOMPARE(fileLines(r.archive()), connections(0, 2));
        QVERIFY(QDir(r.first).isEmpty(QDir::Files | QDir::Hidden));
    }

    // The link stays; the log it leads to is taken aside in its own folder.
    void aSymlinkedLogIsReadWhereItLies() {
        Road r;
        const QString link = r.sv.file(u"link.log"_s);
        QVERIFY(QFile::link(r.log(), link));
        r.st.modempath = link;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        r.run();
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFile::exists(r.log()));
        QVERIFY(writeTextLines(r.log(), connections(1, 2)));
        r.run();
        r.run();
        QCOMPARE(fileLines(r.history()), historyOf(0, 2));
        QCOMPARE(fileLines(r.archive()), connections(0, 2));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // The delete of an archived log is not flushed to its folder. A crash that
    // takes it back leaves the files a delete failing for a passing reason
    // leaves: the log, and its record saying it is archived to its end. The
    // next run deletes it again and adds nothing twice, also in a history
    // where repeats are no longer removed.
    void aDeleteThatDidNotLastIsDoneAgainWithNothingTwice() {
        Road r;
        QVERIFY(writeTextLines(r.history(), fillerToTheCap()));
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        const QString taken = takenPath(r.log());
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                if (o != files::Op::Remove || p != taken)
                    return false;
                errno = EIO;
                return true;
            });
            r.run();
        }
        QVERIFY(QFile::exists(taken));
        QCOMPARE(r.record().read, QFileInfo(taken).size());
        QVERIFY(writeTextLines(r.log(), connections(1, 2)));
        r.run();
        r.run();
        QVERIFY(!QFile::exists(taken));
        QCOMPARE(fileLines(r.history()).count(connectionHistoryLine(0, kNumber)), 1);
        QCOMPARE(fileLines(r.history()).count(connectionHistoryLine(1, kNumber)), 1);
        QCOMPARE(fileLines(r.archive()), connections(0, 2));
        QVERIFY(r.sv.messages.isEmpty());
    }

    // A run killed after the record that names the taken name and before
    // the rename leaves the log at its own name. The next run takes it aside
    // before anything goes, so a writer that opens the log by its name while
    // the read log is removed writes into a new log, never into the removed
    // file: its connection is archived once and counted once.
    void aWriterOpeningTheLogWhileItGoesLosesNothing() {
        Road r;
        QVERIFY(writeTextLines(r.log(), connections(0, 1)));
        // What the killed run left: the record of the take, and no rename.
        RoadRecord taken;
        taken.log = takenPath(r.log());
        taken.identity = files::identityOf(r.log());
        QVERIFY(writeRoadRecord(r.sv, taken));
        const QString next = r.sv.file(u"next-connection.txt"_s);
        QVERIFY(writeTextLines(next, connections(1, 2)));

        bool wrote = false;
        QProcess writer;
        {
            HookGuard guard([&](files::Op op, const QString& path) {
                if (op != files::Op::Remove || !path.startsWith(r.first + u'/') || wrote)
                    return false;
                wrote = true;
                // The writer opens the log by its name while the file being
                // removed is held under its lease: the writer is then either
                // done, or waits for the lease to break.
                const QByteArray inode = ':' + QByteArray::number(files::identityOf(path).inode) + ' ';
                writer.start(u"sh"_s, {u"-c"_s, u"cat \"$1\" >> \"$2\""_s, u"sh"_s, next, r.log()});
                if (!writer.waitForStarted())
                    return false;
                while (!writer.waitForFinished(20)) {
                    QFile locks(u"/proc/locks"_s);
                    if (locks.open(QIODevice::ReadOnly) &&
                        std::ranges::any_of(locks.readAll().split('\n'), [&](const QByteArray& line) {
                            return line.contains("BREAK") && line.contains(inode);
                        }))
                        break;
                }
                // The removal goes on; a writer still waiting finishes once
                // the lease is given back.
                return false;
            });
            r.run();
        }
        QVERIFY(wrote);
        QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
        r.run();
        r.run();
        QCOMPARE(fileLines(r.archive()), connections(0, 2));
        QCOMPARE(fileLines(r.history()), historyOf(0, 2));
    }

    // With a history where repeats are no longer removed, an archive that
    // fails however it fails, or a scan cut short after it found some
    // connections, must not append the log's connections again.
    void aFailingArchiveNeverBillsTwice_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("archiveThere");
        QTest::addColumn<bool>("onTheLog");
        QTest::addColumn<int>("connectionCount");
        const int writeOp = int(files::Op::Write);
        const int openOp = int(files::Op::Open);
        const int syncOp = int(files::Op::Sync);
        QTest::newRow("an archive that cannot be written") << writeOp << true << false << 1;
        QTest::newRow("an archive that cannot be opened") << openOp << true << false << 1;
        QTest::newRow("an archive that cannot be made") << openOp << false << false << 1;
        QTest::newRow("an archive that cannot be flushed") << syncOp << true << false << 1;
        QTest::newRow("a log whose read fails once halfway") << int(files::Op::Read) << true << true << 600;
    }
    void aFailingArchiveNeverBillsTwice() {
        QFETCH(int, op);
        QFETCH(bool, archiveThere);
        QFETCH(bool, onTheLog);
        QFETCH(int, connectionCount);
        Road r;
        QVERIFY(writeTextLines(r.history(), fillerToTheCap()));
        QVERIFY(writeTextLines(r.log(), connections(0, connectionCount)));
        const QString archive = r.archive();
        if (archiveThere)
            QVERIFY(writeBytes(archive, QByteArray()));
        {
            // The log's reads are counted so that the second one fails, once:
            // the scan stops after the first chunk's connections.
            int reads = 0;
            HookGuard guard([&](files::Op o, const QString& p) {
                if (onTheLog)
                    return o == files::Op::Read && p.startsWith(r.first) && ++reads == 2;
                return int(o) == op && p == archive;
            });
            r.run();
            r.run();
        }
        r.run();
        r.run();
        const QStringList history = fileLines(r.history());
        for (int i = 0; i < connectionCount; ++i)
            QCOMPARE(history.count(connectionHistoryLine(i, kNumber)), 1);
        QCOMPARE(fileLines(r.archive()), connections(0, connectionCount));
        QVERIFY(!QFile::exists(takenPath(r.log())));
    }

    // The 1000th connection used its own dial; the next log's connection
    // without one gets 999999, not that number.
    void aLogCutAtTheCapCarriesNothing() {
        Road r;
        QStringList log = connectionsLog(kConnlogCapacity, kNumber);
        log += {dialLine(u"02-01-1998 00:00:00"_s, u"DT0999<cr>"_s), connectLine(u"02-01-1998 00:00:10"_s),
                cutLine(u"02-01-1998 00:00:20"_s)};
        QVERIFY(writeTextLines(r.log(), log));
        r.run();
        QVERIFY(!r.record().open.carriesSomething());
        QVERIFY(writeTextLines(r.log(), {connectLine(u"03-01-1998 00:00:10"_s), cutLine(u"03-01-1998 00:00:20"_s)}));
        r.run();
        QCOMPARE(fileLines(r.history()).constLast(),
                 historyText(u"999999"_s, u"1998.03.01"_s, u"00:00:10"_s, u"00:00:20"_s));
    }
};

// The report's status tells a script whether the figures can be trusted.
class TestReportStatus : public QObject {
    Q_OBJECT
private slots:
    void aFailureIsNeverReportedAsFine_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("the text report") << u"--report"_s;
        QTest::newRow("the JSON report") << u"--json"_s;
        QTest::newRow("the one-line report") << u"--oneline"_s;
        QTest::newRow("the CSV report") << u"--csv"_s;
        QTest::newRow("the alert for cron") << u"--alert"_s;
    }
    void aFailureIsNeverReportedAsFine() {
        QFETCH(QString, form);
        ProgramHome home;
        const QString log = home.path(u"modem.log"_s);
        QVERIFY(home.writeSettings({.modem = log, .telno = kNumber}));
        QVERIFY(writeTextLines(log, connections(0, 1)));
        // A history that cannot be written: a folder stands in its place.
        QVERIFY(QDir().mkpath(home.history()));
        const ProgramRun run = home.run({form, u"--today"_s, u"1998-01-10"_s});
        QCOMPARE(run.status, kFailedStatus);
        QVERIFY2(run.errors.contains("the history could not be written"), run.errors.constData());
        // The next report names the log that waits aside, not "no modem log".
        const ProgramRun again = home.run({form, u"--today"_s, u"1998-01-10"_s});
        if (form != u"--alert"_s) // silent but for its failures
            QVERIFY2(again.errors.contains("a modem log taken aside waits"), again.errors.constData());
        QCOMPARE(again.status, kFailedStatus);
    }

    void aReportThatCannotBeWrittenOutFails() {
        ProgramHome home;
        QVERIFY(home.writeSettings({}));
        const ProgramRun run = home.run({u"--oneline"_s}, {.output = u"/dev/full"_s});
        QCOMPARE(run.status, kOutputStatus);
    }

    void noHomeMakesNoFolderAtTheRoot() {
        if (QFileInfo::exists(u"/.local"_s) || QFileInfo::exists(u"/.config"_s))
            QSKIP("this machine keeps folders at the root already");
        QProcess p;
        QProcessEnvironment env;
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(DOZU_BINARY), {u"--oneline"_s});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QCOMPARE(p.readAllStandardError().count('\n'), 1);
        QVERIFY(!QFileInfo::exists(u"/.local"_s));
        QVERIFY(!QFileInfo::exists(u"/.config"_s));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestModemLogRoad road;
    TestReportStatus report;
    return QTest::qExec(&road, argc, argv) | QTest::qExec(&report, argc, argv);
}

#include "test_modemlogroad.moc"
