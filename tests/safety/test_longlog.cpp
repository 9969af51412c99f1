// A modem log over years: a stretch of more connections than one scan
// holds, a log read in place that only grows, and a user who meets such a
// log for the first time.

#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/horizon.h"
#include "history/msnlog.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0123"_s;

// A program directory and the folder the driver writes its log into: the
// user's alone (the whole road) or one others may write too (read in place).
struct Home {
    FakeServices sv;
    State st;
    QString folder;
    qint16 start = 1;

    explicit Home(bool inPlace) {
        folder = sv.file(u"driver"_s);
        QDir().mkpath(folder);
        if (inPlace)
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        st.modempath = log();
    }
    QString log() const { return folder + u"/modem.log"_s; }
    QString history() { return historyFile(sv); }
    QString archive() { return archiveFile(sv); }
    // A run of the program: everything in memory is new, the setting kept.
    void run() {
        const QString modem = st.modempath;
        st = State();
        st.version = buildVersion();
        st.modempath = modem;
        st.start = start;
        startfilesteps(st, sv);
    }
    // The runs after a fault or a kill, each followed by the refresh's
    // de-duplication, as the windows' activations do.
    void finish() {
        for (int run = 0; run < 3; ++run) {
            this->run();
            msnlogchk(st, sv, HistoryTable::LeaveEmpty);
        }
    }
    // Every connection of the `count` of `log` in the history once, and
    // every line of it in the archive once.
    bool billsOnce(const QStringList& log, int count) {
        return fileLines(history()) == connectionHistoryLines(0, count, kNumber) && fileLines(archive()) == log;
    }
    // A run whose refresh follows, as the windows' first activation does:
    // the history is then de-duplicated as the user sees it.
    void runAndRefresh() {
        run();
        st.refresh = true;
        refreshcycle(st, sv);
    }
    RoadRecord record() {
        RoadRecord r;
        (void)readRoadRecord(sv, r);
        return r;
    }
};

// How many file operations one run over `log` makes, each a point where a
// sweep makes it fail or kills the run.
int operationsOfOneRun(bool inPlace, const QStringList& log) {
    int operations = 0;
    Home h(inPlace);
    if (!writeTextLines(h.log(), log))
        return 0;
    HookGuard guard([&](files::Op, const QString&) {
        ++operations;
        return false;
    });
    h.run();
    return operations;
}

// Replaces a file by a new one with the given bytes, as a driver that
// starts a fresh log, or a copy moved into its place, does.
bool replaceWith(const QString& path, const QByteArray& bytes) {
    const QString fresh = path + u".new"_s;
    QFile f(fresh);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
           ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

// Writes the bytes over the file itself, its inode kept, as `cp` over it or
// a driver that keeps its log open and cuts it back does.
bool rewrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

bool appendTo(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size() && f.flush();
}

// A log of `perDay` connections a day from `first` to `last`, the k-th of a
// day at 08:00 plus 10 minutes each, 5 minutes long; and their history lines
// from the day `from` on.
QString stampOn(const QDate& day, int minute) {
    return day.toString(u"MM-dd-yyyy"_s) + u' ' + QTime(0, 0).addSecs(60 * minute).toString(u"HH:mm:ss"_s);
}

QStringList datedLog(const QDate& first, const QDate& last, int perDay) {
    QStringList lines;
    for (QDate d = first; d <= last; d = d.addDays(1))
        for (int k = 0; k < perDay; ++k) {
            const int at = 8 * 60 + 10 * k;
            lines << dialLine(stampOn(d, at), u"DT"_s + kNumber + u"<cr>"_s) << connectLine(stampOn(d, at))
                  << cutLine(stampOn(d, at + 5));
        }
    return lines;
}

QStringList datedHistory(const QDate& first, const QDate& last, int perDay, const QDate& from) {
    QStringList lines;
    for (QDate d = std::max(first, from); d <= last; d = d.addDays(1))
        for (int k = 0; k < perDay; ++k) {
            const int at = 8 * 60 + 10 * k;
            const QString time = QTime(0, 0).addSecs(60 * at).toString(u"HH:mm:ss"_s);
            lines << historyText(kNumber, d.toString(u"yyyy.MM.dd"_s), time,
                                 QTime(0, 0).addSecs(60 * (at + 5)).toString(u"HH:mm:ss"_s));
        }
    return lines;
}

// What becomes of a log read in place after its first reading.
enum class Change { Replaced, NewInode, CutBack, SameSize, FirstLine, LastLine, OlderCopy };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestLongLog : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    // One scan records 999 connections; the road reads on in further scans
    // within the same run, so that every connection is billed once.
    void noConnectionIsPassedOver_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("count");
        for (const bool inPlace : {false, true}) {
            const char* kind = inPlace ? "a log read in place" : "the user's own log";
            for (const int count : {999, 1000, 1998, 3000})
                QTest::newRow(qPrintable(
                    u"%1 of %2 connections is billed whole in one run"_s.arg(QLatin1StringView(kind)).arg(count)))
                    << inPlace << count;
        }
    }
    void noConnectionIsPassedOver() {
        QFETCH(bool, inPlace);
        QFETCH(int, count);
        Home h(inPlace);
        const QStringList log = connectionsLog(count, kNumber);
        QVERIFY(writeTextLines(h.log(), log));
        const qint64 size = files::sizeOf(h.log());
        h.run();
        QVERIFY2(h.st.filefailures.isEmpty(), qPrintable(h.st.filefailures.join(u'\n')));
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, count, kNumber));
        QCOMPARE(fileLines(h.archive()), log);
        if (inPlace) {
            QCOMPARE(fileLines(h.log()), log);
            QCOMPARE(h.record().read, size);
        } else {
            QVERIFY(!QFile::exists(h.log()));
            QVERIFY(!QFile::exists(takenPath(h.log())));
        }
        // A second run finds nothing new.
        h.run();
        QCOMPARE(fileLines(h.history()).size(), count);
        QCOMPARE(fileLines(h.archive()).size(), log.size());
    }

    // An archive that fails in a later batch stops the run there: the record
    // points at the end of the last batch archived, never past a connection
    // no scan recorded, and the next run bills the rest once.
    void aFailureBetweenBatchesBillsTheRestOnce_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("the user's own log") << false;
        QTest::newRow("a log read in place") << true;
    }
    void aFailureBetweenBatchesBillsTheRestOnce() {
        QFETCH(bool, inPlace);
        Home h(inPlace);
        const QStringList log = connectionsLog(2500, kNumber);
        QVERIFY(writeTextLines(h.log(), log));
        const QString archive = h.archive();
        {
            int appends = 0;
            HookGuard guard(
                [&](files::Op o, const QString& p) { return o == files::Op::Sync && p == archive && ++appends == 2; });
            h.run();
        }
        // The first batch is archived and counted; the second is in the
        // history, counted by the record as only there.
        const RoadRecord after = h.record();
        QCOMPARE(fileLines(archive), log.mid(0, 3 * kConnlogCapacity));
        QCOMPARE(after.appendedCount, kConnlogCapacity);
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 2 * kConnlogCapacity, kNumber));
        h.run();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 2500, kNumber));
        QCOMPARE(fileLines(archive), log);
    }

    // Every file operation of a run over two batches fails in turn, once or
    // from there on; the runs after it, each followed by the refresh's
    // de-duplication, bill every connection once, archive every line once,
    // and leave a record at the log's end.
    void everyOperationOverTwoBatchesMayFail_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("the user's own log") << false;
        QTest::newRow("a log read in place") << true;
    }
    void everyOperationOverTwoBatchesMayFail() {
        QFETCH(bool, inPlace);
        const int count = kConnlogCapacity + 200;
        const QStringList log = connectionsLog(count, kNumber);
        const int operations = operationsOfOneRun(inPlace, log);
        QVERIFY(operations > 10);
        for (const bool persistent : {false, true}) {
            for (int n = 1; n <= operations; ++n) {
                const QString where =
                    u"failing operation "_s + QString::number(n) + (persistent ? u" and after"_s : u" once"_s);
                Home h(inPlace);
                QVERIFY(writeTextLines(h.log(), log));
                {
                    int seen = 0;
                    HookGuard guard([&](files::Op, const QString&) {
                        ++seen;
                        return persistent ? seen >= n : seen == n;
                    });
                    h.run();
                }
                // A record that could not be written after the archive took
                // its batch makes the next run append that batch again, as
                // with one batch: the refresh's de-duplication removes them.
                h.finish();
                QVERIFY2(h.billsOnce(log, count), qPrintable(where));
                if (inPlace)
                    QVERIFY2(h.record().read == files::sizeOf(h.log()), qPrintable(where));
                else
                    QVERIFY2(QDir(h.folder).isEmpty(QDir::Files | QDir::Hidden), qPrintable(where));
            }
        }
    }

    // A run over two batches killed before each file operation in turn (a
    // child process that ends right there): the runs after it, each with the
    // refresh's de-duplication, bill every connection once and archive
    // every line once.
    void aKillAtAnyPointOverTwoBatchesLosesNothing_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("the user's own log") << false;
        QTest::newRow("a log read in place") << true;
    }
    void aKillAtAnyPointOverTwoBatchesLosesNothing() {
        QFETCH(bool, inPlace);
        const int count = kConnlogCapacity + 200;
        const QStringList log = connectionsLog(count, kNumber);
        const int operations = operationsOfOneRun(inPlace, log);
        int unfinished = 0;
        for (int n = 1; n <= operations; ++n) {
            const QString where = u"killed before operation "_s + QString::number(n);
            Home h(inPlace);
            QVERIFY(writeTextLines(h.log(), log));
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int seen = 0;
                files::setFailHook([&](files::Op, const QString&) {
                    if (++seen == n)
                        ::_exit(0);
                    return false;
                });
                h.run();
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // The kill left the road unfinished: the record short of the end.
            if (inPlace ? h.record().read < files::sizeOf(h.log())
                        : QFile::exists(h.log()) || QFile::exists(takenPath(h.log())))
                ++unfinished;
            h.finish();
            QVERIFY2(h.billsOnce(log, count), qPrintable(where));
        }
        QVERIFY(unfinished > operations / 2);
    }

    // The check that the part already read is unchanged reads a bounded
    // sample, and still tells each of these from the log that was read: the
    // log's connections are then billed as a new log's, each once.
    void aChangedLogIsToldFromTheLogRead_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("a new log in its place") << Change::Replaced;
        QTest::newRow("a copy of it moved into its place, a new inode") << Change::NewInode;
        QTest::newRow("cut back to nothing and written on") << Change::CutBack;
        QTest::newRow("rewritten to the same size with other connections") << Change::SameSize;
        QTest::newRow("its first connection rewritten, the size kept") << Change::FirstLine;
        QTest::newRow("its last connection read rewritten, the size kept") << Change::LastLine;
        QTest::newRow("restored from an older copy and written on") << Change::OlderCopy;
    }
    void aChangedLogIsToldFromTheLogRead() {
        QFETCH(Change, change);
        // Long enough that the check samples it rather than reading it all.
        constexpr int kRead = 600;
        Home h(true);
        const QStringList first = connectionsLog(kRead, kNumber);
        const QByteArray firstBytes = cp932Lines(first);
        QVERIFY(firstBytes.size() > 2 * files::kSampleWindows * files::kSampleWindow);
        QVERIFY(writeTextLines(h.log(), first));
        h.runAndRefresh();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, kRead, kNumber));

        // Connections to another number of the same length: lines of the
        // same size as those they stand for.
        const QString other = u"0124"_s;
        QStringList expected = connectionHistoryLines(0, kRead, kNumber);
        switch (change) {
        case Change::Replaced:
            QVERIFY(replaceWith(h.log(), cp932Lines(connectionsLog(5, other))));
            expected += connectionHistoryLines(0, 5, other);
            break;
        case Change::NewInode:
            QVERIFY(replaceWith(h.log(), firstBytes));
            break;
        case Change::CutBack:
            QVERIFY(rewrite(h.log(), cp932Lines(connectionsLog(5, other))));
            expected += connectionHistoryLines(0, 5, other);
            break;
        case Change::SameSize:
            QVERIFY(rewrite(h.log(), cp932Lines(connectionsLog(kRead, other))));
            expected += connectionHistoryLines(0, kRead, other);
            break;
        case Change::FirstLine:
        case Change::LastLine: {
            const int at = change == Change::FirstLine ? 0 : kRead - 1;
            QStringList changed = first;
            const QStringList one = connectionsLog(at + 1, other).mid(3 * at, 3);
            for (int i = 0; i < 3; ++i)
                changed[3 * at + i] = one[i];
            QVERIFY(rewrite(h.log(), cp932Lines(changed)));
            expected.append(connectionHistoryLines(at, at + 1, other));
            break;
        }
        case Change::OlderCopy:
            // The copy of a time when the log held half of what was read,
            // and the connections written since it came back.
            QVERIFY(rewrite(h.log(), cp932Lines(first.mid(0, 3 * (kRead / 2)))));
            QVERIFY(appendTo(h.log(), cp932Lines(connectionsLog(5, other))));
            expected += connectionHistoryLines(0, 5, other);
            break;
        }
        h.runAndRefresh();
        QStringList history = fileLines(h.history());
        QCOMPARE(history.size(), expected.size());
        history.sort();
        expected.sort();
        QCOMPARE(history, expected);
    }

    // A record an earlier version wrote, its digest of all that was read,
    // keeps the user's place: only the new connection is billed, and the
    // record is written anew in this version's form.
    void anEarlierVersionsRecordKeepsTheUsersPlace() {
        constexpr int kRead = 600;
        Home h(true);
        const QStringList log = connectionsLog(kRead + 1, kNumber);
        QVERIFY(writeTextLines(h.log(), log.mid(0, 3 * kRead)));
        const qint64 read = files::sizeOf(h.log());
        QVERIFY(writeTextLines(h.history(), connectionHistoryLines(0, kRead, kNumber)));
        QVERIFY(writeTextLines(h.archive(), log.mid(0, 3 * kRead)));
        RoadRecord old;
        old.log = h.log();
        old.identity = files::identityOf(h.log());
        old.read = read;
        old.archive = files::sizeOf(h.archive());
        old.digest = files::digestOf(h.log(), read);
        QList<QByteArray> lines = roadRecordLines(old);
        lines[0] = "dozu32 modem log road 2";
        QVERIFY(files::replaceLines(progressFile(h.sv), lines));
        QVERIFY(appendTo(h.log(), cp932Lines(log.mid(3 * kRead))));

        h.run();
        QVERIFY(h.sv.messages.isEmpty());
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, kRead + 1, kNumber));
        QCOMPARE(fileLines(h.archive()), log);
        QList<QByteArray> now;
        QVERIFY(files::readLines(progressFile(h.sv), now));
        QCOMPARE(now.value(0), QByteArray("dozu32 modem log road 3"));
        const RoadRecord record = h.record();
        QCOMPARE(record.read, files::sizeOf(h.log()));
        QVERIFY(!record.digestWhole);
        QCOMPARE(record.digest, files::sampleDigestOf(h.log(), record.read));
    }

    // A user's first read of a shared log begins at the start of the
    // billing period before today's, counts every connection from there,
    // archives only that, and says once where it began.
    void aNewUserBeginsAtTheHorizon_data() {
        QTest::addColumn<QDate>("first"); // the log's first day
        QTest::addColumn<QDate>("last");  // its last
        QTest::addColumn<int>("perDay");
        QTest::addColumn<int>("start"); // the billing start day
        QTest::addColumn<QDate>("horizon");
        QTest::addColumn<bool>("told"); // connections were passed over
        const QDate day(2000, 6, 14);   // today is the 15th
        QTest::newRow("a log spanning two years begins at the start of the period before today's")
            << QDate(1998, 6, 15) << day << 3 << 1 << QDate(2000, 5, 1) << true;
        QTest::newRow("a busy log of two years gives every connection from there, in batches")
            << QDate(1998, 6, 15) << day << 40 << 1 << QDate(2000, 5, 1) << true;
        QTest::newRow("a start day of 25 puts the horizon on the 25th")
            << QDate(1998, 6, 15) << day << 3 << 25 << QDate(2000, 4, 25) << true;
        QTest::newRow("every connection inside the current period is counted, and nothing said")
            << QDate(2000, 6, 1) << day << 3 << 1 << QDate(2000, 5, 1) << false;
        QTest::newRow("a log shorter than the horizon is counted from its start, and nothing said")
            << QDate(2000, 5, 10) << day << 3 << 1 << QDate(2000, 5, 1) << false;
        QTest::newRow("a log that ended before the horizon gives nothing, and says so")
            << QDate(1998, 1, 1) << QDate(1999, 12, 31) << 3 << 1 << QDate(2000, 5, 1) << true;
    }
    void aNewUserBeginsAtTheHorizon() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, perDay);
        QFETCH(int, start);
        QFETCH(QDate, horizon);
        QFETCH(bool, told);
        Home h(true);
        h.sv.setToday(QDate(2000, 6, 15));
        h.start = static_cast<qint16>(start);
        const QStringList log = datedLog(first, last, perDay);
        QVERIFY(writeTextLines(h.log(), log));
        const qint64 size = files::sizeOf(h.log());
        // The place is found from a few probes, never by reading the log.
        qint64 readBytes = 0;
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                if (o == files::Op::Read && p == h.log())
                    readBytes += 4096;
                return false;
            });
            const qint64 at = horizonOffset(h.log(), horizon);
            QVERIFY(at >= 0);
        }
        QVERIFY2(readBytes < size / 4 || size < 64 * 1024, qPrintable(QString::number(readBytes)));

        h.run();
        QVERIFY2(h.st.filefailures.isEmpty(), qPrintable(h.st.filefailures.join(u'\n')));
        QCOMPARE(fileLines(h.history()), datedHistory(first, last, perDay, horizon));
        // The archive holds what was read, from the first line of the horizon.
        qsizetype fromLine = 0;
        while (fromLine < log.size() && QDate::fromString(log[fromLine].left(10), u"MM-dd-yyyy"_s) < horizon)
            ++fromLine;
        QCOMPARE(fileLines(h.archive()), log.mid(fromLine));
        QCOMPARE(h.sv.messageTexts(), told ? QStringList{horizonMessage(horizon, h.log())} : QStringList{});
        QCOMPARE(h.record().read, size);

        // Said once: the next run goes on from the record.
        h.sv.messages.clear();
        const QStringList more = datedLog(QDate(2000, 6, 15), QDate(2000, 6, 15), 1);
        QVERIFY(appendTo(h.log(), cp932Lines(more)));
        h.run();
        QVERIFY(h.sv.messages.isEmpty());
        QCOMPARE(fileLines(h.history()), datedHistory(first, last, perDay, horizon) +
                                             datedHistory(QDate(2000, 6, 15), QDate(2000, 6, 15), 1, horizon));
    }

    // Where a new user began tells of no failure: the report says it and
    // succeeds, and the alert for cron stays silent.
    void theHorizonNoticeFailsNoReport_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("the text report says where it began") << u"--report"_s;
        QTest::newRow("the alert for cron says nothing") << u"--alert"_s;
    }
    void theHorizonNoticeFailsNoReport() {
        QFETCH(QString, form);
        ProgramHome home;
        const QString folder = home.path(u"shared"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        const QString log = folder + u"/modem.log"_s;
        QVERIFY(home.writeSettings({.modem = log, .telno = kNumber}));
        QVERIFY(writeTextLines(log, datedLog(QDate(1999, 6, 1), QDate(2000, 6, 14), 1)));
        const ProgramRun run = home.run({form, u"--today"_s, u"2000-06-15"_s});
        QCOMPARE(run.status, 0);
        const QByteArray notice = shownMessage(horizonMessage(QDate(2000, 5, 1), log)).toUtf8();
        if (form == u"--alert"_s)
            QVERIFY2(run.errors.isEmpty(), run.errors.constData());
        else
            QVERIFY2(run.errors.contains(notice.left(notice.indexOf('\n'))), run.errors.constData());
        QCOMPARE(fileLines(home.history()).size(), 45);
    }

    // A log read in place has writers this program cannot see: a last line
    // without its end may be the writer's half-written cut. It is left for
    // the next reading, and once ended counted once, with its own time.
    void theUnendedLastLineOfALogReadInPlaceWaitsForItsEnd_data() {
        QTest::addColumn<int>("cutAt"); // bytes of the last line written before its end
        QTest::newRow("the cut line whole but for its line end") << -2;
        QTest::newRow("the cut line broken off in its stamp") << 10;
        QTest::newRow("the cut line broken off in its words") << 30;
        QTest::newRow("only the first byte of the cut line") << 1;
    }
    void theUnendedLastLineOfALogReadInPlaceWaitsForItsEnd() {
        QFETCH(int, cutAt);
        Home h(true);
        const QByteArray whole = cp932Lines(connectionsLog(2, kNumber));
        const QByteArray lastLine = cp932Lines(connectionsLog(2, kNumber).mid(5));
        const qsizetype lastAt = whole.size() - lastLine.size();
        const qsizetype cut = cutAt < 0 ? whole.size() + cutAt : lastAt + cutAt;
        QVERIFY(writeBytes(h.log(), whole.left(cut)));
        h.runAndRefresh();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 1, kNumber));
        h.runAndRefresh();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 1, kNumber));
        QVERIFY(appendTo(h.log(), whole.mid(cut)));
        h.runAndRefresh();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 2, kNumber));
        h.runAndRefresh();
        QCOMPARE(fileLines(h.history()), connectionHistoryLines(0, 2, kNumber));
        QCOMPARE(readBytes(h.log()), whole);
    }
};

QTEST_GUILESS_MAIN(TestLongLog)
#include "test_longlog.moc"
