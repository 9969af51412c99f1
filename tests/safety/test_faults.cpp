// A failure at every single file operation of every step that writes: the
// history keeps exactly its old bytes or gets exactly its new ones, the archive
// only gains the whole modem log, no line of the modem log is lost, no
// temporary file is left, and a failed rewrite says so.

#include "app/startup.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "history/readahead.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0120123456"_s;
const QString kDedupMessage = u"msnlog.txt書き込みerror:step by msnlogchk"_s;
const QString kStrikeMessage = u"msnlog.txt書き込み Error:step phonechk"_s;

QString historyLine(const QString& day, const QString& from, const QString& to) {
    return historyText(kNumber, u"1997.05."_s + day, from, to);
}

// A modem log line of 3 May 1997.
QString logLine(const QString& time, const QString& event) {
    return logPrefix(u"05-03-1997 "_s + time) + event;
}

// The files of one scenario, by name in the program directory ("" when absent).
struct Files {
    QByteArray history, previous, archive, modemlog;
    bool operator==(const Files&) const = default;
};

struct Scenario {
    QString name;
    std::function<void(State&, Services&)> step;
    QStringList messages; // what a failed rewrite may show, empty for none
    // The history may also be left with one of the two done: the refresh
    // strikes and drops repeats in one rewrite, and when that fails it still
    // drops the repeats alone; when the repeats could not be found, it still
    // strikes. Two rewrites in turn could leave the same.
    bool halfwayAllowed = false;
};

class Fixture {
public:
    FakeServices sv;
    State st;

    // With `linked`, the history lies in a folder of its own ("another disk")
    // and "msnlog.txt" is a symlink to it.
    explicit Fixture(bool linked = false) : linked_(linked) {
        if (linked) {
            QDir().mkpath(sv.file(u"disk"_s));
            QFile::link(historyFile(), ::historyFile(sv));
        }
        // A history with a repeated line and a line the other program logged,
        // an archive of an earlier log, and a modem log of one new connection.
        writeBytes(historyFile(), cp932Lines({historyLine(u"01"_s, u"10:00:00"_s, u"10:30:00"_s),
                                              historyLine(u"02"_s, u"11:00:00"_s, u"11:10:00"_s),
                                              historyLine(u"01"_s, u"10:00:00"_s, u"10:30:00"_s)}) +
                                      "not a history line \x81\r\n");
        writeBytes(archiveFile(sv), cp932Lines({logLine(u"09:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
                                                logLine(u"09:00:20"_s, u"28800 bps で接続が確立しました。"_s),
                                                logLine(u"09:30:00"_s, u"切断中です。"_s)}));
        writeBytes(sv.file(u"modem.log"_s), cp932Lines({logLine(u"21:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
                                                        logLine(u"21:00:20"_s, u"28800 bps で接続が確立しました。"_s),
                                                        logLine(u"21:40:00"_s, u"切断中です。"_s)}));
        writeBytes(sv.file(u"phone.txt"_s), cp932Lines({u"other 1997.05.02(　) 11:02:00～11:06:00"_s}));
        st.version = buildVersion();
        st.modempath = sv.file(u"modem.log"_s);
        st.phonepath = sv.file(u"phone.txt"_s);
        st.msnlogpath = ::historyFile(sv);
        // The log is taken aside and scanned, and its connections count as
        // appended, so that each step can be failed on its own.
        readmodemlog(st, sv);
        st.connlogpending = false;
    }

    Files files() {
        // The modem log is wherever it is: in its place or taken aside.
        return {readBytes(::historyFile(sv)), readBytes(setAsideFile(sv)), readBytes(archiveFile(sv)),
                readBytes(sv.file(u"modem.log"_s)) + readBytes(takenPath(sv.file(u"modem.log"_s)))};
    }

    // The file that holds the history's lines.
    QString historyFile() { return linked_ ? sv.file(u"disk/history.txt"_s) : ::historyFile(sv); }
    QString historyName() { return QFileInfo(historyFile()).fileName(); }
    bool linkKept() { return !linked_ || QFileInfo(::historyFile(sv)).isSymLink(); }

    QStringList leftovers() {
        return QDir(sv.programDir()).entryList({u".*tmp*"_s}, QDir::Hidden | QDir::Files) +
               QDir(sv.file(u"disk"_s)).entryList({u".*tmp*"_s}, QDir::Hidden | QDir::Files);
    }

private:
    bool linked_;
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    void everyOperationMayFail_data() {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<bool>("linked");
        QTest::newRow("appending the scanned connections") << 0 << false;
        QTest::newRow("de-duplicating the history") << 1 << false;
        QTest::newRow("archiving and deleting the modem log") << 2 << false;
        QTest::newRow("rebuilding the history from the archive") << 3 << false;
        QTest::newRow("striking the other program's connections") << 4 << false;
        QTest::newRow("striking and de-duplicating in one rewrite") << 5 << false;
        QTest::newRow("de-duplicating a history behind a symlink") << 1 << true;
        QTest::newRow("striking from a history behind a symlink") << 4 << true;
        QTest::newRow("striking and de-duplicating behind a symlink") << 5 << true;
    }
    void everyOperationMayFail() {
        QFETCH(int, scenario);
        QFETCH(bool, linked);
        const QList<Scenario> scenarios{
            {u"append"_s, [](State& st, Services& sv) { appendmsnlog(st, sv); }, {}},
            {u"dedup"_s, [](State& st, Services& sv) { msnlogchk(st, sv); }, {kDedupMessage}},
            {u"archive"_s, [](State& st, Services& sv) { backupmodemlog(st, sv); }, {}},
            {u"rebuild"_s,
             [](State& st, Services& sv) {
                 readbaklog(st, sv);
                 appendmsnlog(st, sv);
             },
             {}},
            {u"strike"_s, [](State& st, Services& sv) { phonechk(st, sv); }, {kStrikeMessage}},
            {u"strike and dedup"_s,
             [](State& st, Services& sv) {
                 // As the refresh runs them.
                 PendingRepeats repeats;
                 msnlogchk(st, sv, HistoryTable::LeaveEmpty, &repeats);
                 phonechk(st, sv, nullptr, &repeats);
                 dropRepeats(st, sv, repeats);
             },
             {kStrikeMessage, kDedupMessage},
             true},
        };
        const Scenario& sc = scenarios[scenario];

        // A clean run: how many operations, and what the files become.
        Files before, after;
        int operations = 0;
        {
            Fixture f(linked);
            before = f.files();
            files::setFailHook([&](files::Op, const QString&) {
                ++operations;
                return false;
            });
            sc.step(f.st, f.sv);
            files::setFailHook({});
            after = f.files();
            QVERIFY(f.sv.messages.isEmpty());
        }
        QVERIFY(operations > 0);
        QVERIFY2(!(before == after), "the clean run changes something");
        QList<QByteArray> halfway;
        if (sc.halfwayAllowed) {
            for (bool dedup : {true, false}) {
                Fixture f(linked);
                dedup ? msnlogchk(f.st, f.sv) : phonechk(f.st, f.sv);
                halfway.append(f.files().history);
                QVERIFY(halfway.last() != before.history && halfway.last() != after.history);
            }
        }

        int tried = 0;
        for (bool persistent : {false, true}) {
            for (int n = 1; n <= operations; ++n) {
                Fixture f(linked);
                int count = 0;
                files::Op failedOp{};
                QString failedPath;
                files::setFailHook([&](files::Op op, const QString& path) {
                    ++count;
                    const bool fail = persistent ? count >= n : count == n;
                    if (fail && failedPath.isEmpty()) {
                        failedOp = op;
                        failedPath = path;
                    }
                    return fail;
                });
                sc.step(f.st, f.sv);
                files::setFailHook({});
                ++tried;
                const Files got = f.files();
                const QString where = sc.name + u" failing operation "_s + QString::number(n) +
                                      (persistent ? u" and after"_s : u" once"_s);

                // The history: old or new bytes; a rebuild may also have moved
                // it aside before its append failed, and then it is all in the
                // previous history.
                const bool movedAside = got.history.isEmpty() && got.previous == before.history;
                // A rebuild whose scan of the archive fails appends what the
                // scan found to the history as it stands: whole new lines.
                bool appended = false;
                if (sc.name == u"rebuild"_s && got.history.startsWith(before.history) && got.previous.isEmpty()) {
                    const QByteArray added = got.history.mid(before.history.size());
                    appended = added.isEmpty() || (added.endsWith("\r\n") && after.history.contains(added));
                }
                const bool between = halfway.contains(got.history);
                QVERIFY2(got.history == before.history || got.history == after.history || movedAside || appended ||
                             between,
                         qPrintable(where));
                // The archive gains the whole modem log or nothing, and the log
                // is gone only when the archive has it.
                QVERIFY2(got.archive == before.archive || got.archive == after.archive, qPrintable(where));
                if (got.modemlog.isEmpty())
                    QVERIFY2(got.archive == before.archive + before.modemlog, qPrintable(where));
                else
                    QCOMPARE(got.modemlog, before.modemlog);
                QVERIFY2(f.leftovers().isEmpty(), qPrintable(where));
                QVERIFY2(f.linkKept(), qPrintable(where));

                // Only this step's own message, and shown when its rewrite
                // failed after the files were read.
                for (const QString& m : f.sv.messageTexts())
                    QVERIFY2(sc.messages.contains(m), qPrintable(where + u": "_s + m));
                const bool rewriteFailed = !sc.messages.isEmpty() && got.history == before.history &&
                                           (failedPath.contains(u'.' + f.historyName() + u".tmp"_s) ||
                                            (failedOp == files::Op::Rename && failedPath.endsWith(f.historyName())));
                if (rewriteFailed)
                    QVERIFY2(!f.sv.messages.isEmpty(), qPrintable(where));
            }
        }
        qInfo() << sc.name << "operations in a clean run:" << operations << "fault points tried:" << tried;
    }

    // The whole road of the modem log under faults: taken aside, scanned, its
    // connections appended, archived, the open connection carried over, the
    // log removed. Whatever failed, the runs after it (the driver meanwhile
    // writing the cut and one more connection) end with every line archived
    // once and every connection in the history once. A history just short of
    // its table, or at it, moves its oldest lines to the older history on the
    // way: every operation fails in turn there too, and the two files hold
    // every line once, in order, the history within its table.
    // Marked ahead, the history is read between the append and the archive's
    // writes, and the refresh that takes the marks runs under the faults too.
    void everyOperationOnTheModemLogsRoadMayFail_data() {
        QTest::addColumn<int>("filler");
        QTest::addColumn<bool>("marked");
        QTest::newRow("a history of a few lines") << 0 << false;
        QTest::newRow("a history of a few lines, marked ahead for the refresh that follows") << 0 << true;
        for (const int filler : {kHistoryCapacity - 2, kHistoryCapacity})
            QTest::addRow("a history of %d lines, whose oldest move to the older history", filler) << filler << false;
        QTest::newRow("a history at its table, marked ahead for the refresh that follows") << kHistoryCapacity << true;
    }
    void everyOperationOnTheModemLogsRoadMayFail() {
        QFETCH(int, filler);
        QFETCH(bool, marked);
        // The start's file steps, and with marks the refresh that takes them.
        const auto steps = [&](State& st, Services& sv) {
            if (!marked) {
                startfilesteps(st, sv);
                return;
            }
            ReadAhead reads;
            startfilesteps(st, sv, {}, nullptr, &reads);
            withFileLock(sv, [&](Services& locked) { runRefreshSteps(st, locked, &reads); });
        };
        QStringList earlier;
        // Ten connections a day, from 1990 on.
        for (int i = 0; i < filler; ++i)
            earlier.append(historyText(QString::number(i).rightJustified(6, u'0'),
                                       QDate(1990, 1, 1).addDays(i / 10).toString(u"yyyy.MM.dd"_s), u"00:00:00"_s,
                                       u"00:00:01"_s));
        auto log = [](const QString& time, const QString& event) { return logLine(time, event); };
        const QStringList first{log(u"09:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
                                log(u"09:00:20"_s, u"28800 bps で接続が確立しました。"_s),
                                log(u"09:30:00"_s, u"切断中です。"_s),
                                log(u"21:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
                                log(u"21:00:20"_s, u"28800 bps で接続が確立しました。"_s)};
        const QStringList second{
            log(u"21:40:00"_s, u"切断中です。"_s), log(u"22:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
            log(u"22:00:20"_s, u"28800 bps で接続が確立しました。"_s), log(u"22:10:00"_s, u"切断中です。"_s)};
        const QStringList history{historyLine(u"03"_s, u"09:00:20"_s, u"09:30:00"_s),
                                  historyLine(u"03"_s, u"21:00:20"_s, u"21:40:00"_s),
                                  historyLine(u"03"_s, u"22:00:20"_s, u"22:10:00"_s)};
        auto setUp = [&](FakeServices& sv, State& st) {
            QDir().mkpath(sv.file(u"driver"_s));
            st.version = buildVersion();
            st.modempath = sv.file(u"driver/modem.log"_s);
            writeBytes(st.modempath, cp932Lines(first));
            if (!earlier.isEmpty())
                writeBytes(historyFile(sv), cp932Lines(earlier));
        };
        int operations = 0;
        {
            FakeServices sv;
            State st;
            setUp(sv, st);
            files::setFailHook([&](files::Op, const QString&) {
                ++operations;
                return false;
            });
            steps(st, sv);
            files::setFailHook({});
            QVERIFY(sv.messages.isEmpty());
        }
        QVERIFY(operations > 10);
        int tried = 0;
        for (bool persistent : {false, true}) {
            for (int n = 1; n <= operations; ++n) {
                FakeServices sv;
                State st;
                setUp(sv, st);
                int count = 0;
                files::setFailHook([&](files::Op, const QString&) {
                    ++count;
                    return persistent ? count >= n : count == n;
                });
                steps(st, sv);
                files::setFailHook({});
                ++tried;
                // A refresh's rewrite that failed says so; the runs after it stay silent.
                if (marked)
                    sv.messages.clear();
                const QString where =
                    u"failing operation "_s + QString::number(n) + (persistent ? u" and after"_s : u" once"_s);
                // The driver goes on: in the log if it is still there, else in a new one.
                QFile more(st.modempath);
                QVERIFY(more.open(QIODevice::Append));
                more.write(cp932Lines(second));
                more.close();
                // A restart, and as many refreshes as the leftovers need.
                const QString modem = st.modempath;
                st = State();
                st.version = buildVersion();
                st.modempath = modem;
                for (int run = 0; run < 3; ++run) {
                    // The start leaves the repeats to the refresh that follows it.
                    startfilesteps(st, sv);
                    msnlogchk(st, sv, HistoryTable::LeaveEmpty);
                }

                const QStringList kept = fileLines(historyFile(sv));
                QVERIFY2(fileLines(olderHistoryFile(sv)) + kept == earlier + history, qPrintable(where));
                QVERIFY2(kept.size() <= kHistoryCapacity, qPrintable(where));
                // Every line archived once, in order.
                QVERIFY2(fileLines(archiveFile(sv)) == first + second, qPrintable(where));
                QVERIFY2(QDir(sv.file(u"driver"_s)).isEmpty(QDir::Files | QDir::Hidden), qPrintable(where));
                // The record carries nothing on and names no log still there.
                RoadRecord record;
                const RoadRead read = readRoadRecord(sv, record);
                QVERIFY2(read == RoadRead::Read || read == RoadRead::Absent, qPrintable(where));
                QVERIFY2(!record.open.carriesSomething(), qPrintable(where));
                QVERIFY2(record.log.isEmpty() || !QFile::exists(record.log), qPrintable(where));
                QVERIFY2(QDir(sv.programDir()).entryList({u".*tmp*"_s}, QDir::Hidden | QDir::Files).isEmpty(),
                         qPrintable(where));
                QVERIFY2(sv.messages.isEmpty(), qPrintable(where));
            }
        }
        qInfo() << "operations in a clean run:" << operations << "fault points tried:" << tried;
    }

    // The settings file under faults, from the start's read to the version
    // update's writes: a read that fails is never taken for an empty file
    // (the store is unreadable and the file keeps its bytes), a write that
    // fails leaves the old file or the new one, and every setting outlives it.
    void everyOperationOnTheSettingsMayFail() {
        const QByteArray stored = "[ini]\nktype=2\nmodem=/home/\xE5\xB1\xB1 a/modem.log\ntelno=\"0120123456   \"\n"
                                  "\n[user]\nstart=20\nverreg=4.0\n";
        struct Run {
            QTemporaryDir config;
            QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
            QString file() const { return config.filePath(u"dadu32raz.ini"_s); }
            ~Run() { qputenv("XDG_CONFIG_HOME", oldHome); }
        };
        // The program's start with the real store on a file of an earlier version.
        class SettingsFileServices final : public ForwardingServices {
        public:
            SettingsFileServices(Services& inner, SettingsStore& store) : ForwardingServices(inner), store_(store) {}
            SettingsStore& settings() override { return store_; }

        private:
            SettingsStore& store_;
        };
        auto start = [&](Run& run, const files::FailHook& hook) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(run.config.path()));
            writeBytes(run.file(), stored);
            FakeServices fake;
            State st;
            files::setFailHook(hook);
            IniSettingsStore store;
            SettingsFileServices sv(fake, store);
            startsequence(st, sv);
            files::setFailHook({});
            return st.settingsfailed;
        };
        auto onSettings = [](const Run& run, const QString& path) { return path.startsWith(run.config.path()); };

        int operations = 0;
        {
            Run run;
            QVERIFY(!start(run, [&](files::Op, const QString& path) {
                operations += onSettings(run, path);
                return false;
            }));
            QVERIFY2(readBytes(run.file()) != stored, "the clean start stamps the version");
        }
        QVERIFY(operations > 0);
        int tried = 0;
        for (bool persistent : {false, true}) {
            for (int n = 1; n <= operations; ++n) {
                Run run;
                int count = 0;
                const bool unreadable = start(run, [&](files::Op, const QString& path) {
                    if (!onSettings(run, path))
                        return false;
                    ++count;
                    return persistent ? count >= n : count == n;
                });
                ++tried;
                const QString where =
                    u"failing operation "_s + QString::number(n) + (persistent ? u" and after"_s : u" once"_s);
                const QByteArray got = readBytes(run.file());
                if (unreadable)
                    QVERIFY2(got == stored, qPrintable(where));
                // Every setting is there, read by QSettings, and the version
                // is the old one or the new one (a failed stamp of the version
                // after the path was saved leaves the update to the next start).
                const QSettings qt(run.file(), QSettings::IniFormat);
                QVERIFY2(qt.value(u"ini/modem"_s).toString() == u"/home/山 a/modem.log"_s, qPrintable(where));
                QVERIFY2(qt.value(u"ini/telno"_s).toString() == u"0120123456   "_s, qPrintable(where));
                QVERIFY2(qt.value(u"ini/ktype"_s).toString() == u"2"_s, qPrintable(where));
                QVERIFY2(qt.value(u"user/start"_s).toString() == u"20"_s, qPrintable(where));
                const QString verreg = qt.value(u"user/verreg"_s).toString();
                QVERIFY2(verreg == u"4.0"_s || verreg == buildVersion(), qPrintable(where));
                QVERIFY2(QDir(run.config.path()).entryList(QDir::Hidden | QDir::Files) ==
                             QStringList{u"dadu32raz.ini"_s},
                         qPrintable(where));
            }
        }
        // The first operation is the start's read of the file.
        {
            Run run;
            QVERIFY(start(run, [&](files::Op op, const QString& path) {
                return op == files::Op::Read && onSettings(run, path);
            }));
            QCOMPARE(readBytes(run.file()), stored);
        }
        qInfo() << "settings operations in a clean start:" << operations << "fault points tried:" << tried;
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
