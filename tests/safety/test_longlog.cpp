// A modem log over years: a stretch of more connections than one scan
// holds, a log read in place that only grows, and a user who meets such a
// log for the first time.

#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0123"_s;

// A program directory and the folder the driver writes its log into: the
// user's alone (the whole road) or one others may write too (read in place).
struct Home {
    FakeServices sv;
    State st;
    QString folder;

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
        startfilesteps(st, sv);
    }
    RoadRecord record() {
        RoadRecord r;
        (void)readRoadRecord(sv, r);
        return r;
    }
};

} // namespace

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
};

QTEST_GUILESS_MAIN(TestLongLog)
#include "test_longlog.moc"
