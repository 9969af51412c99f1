// The road's record, "modemlog.pos": every field written and read back as
// it was, every form the program would never write refused whole, and the
// steps that stand on it: a refused record is said and never taken for
// none, and a log that grew between its scan and its delete stays.

#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/roadrecord.h"
#include "history_support.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(RoadRecord)

namespace {

// A record with every field set, as a log archived up to 900 bytes with a
// stretch to 1200 only in the history, and a connection carried on.
RoadRecord fullRecord() {
    RoadRecord r;
    r.log = u"/var/log/ダイアル/modem log.txt"_s;
    r.identity = files::Identity{2049, 1234567, true};
    r.read = 900;
    r.archive = 45000;
    r.appended = 1200;
    r.appendedCount = 2;
    r.digest = "00c0ffee12345678";
    r.told = true;
    r.open.connectLine = connectLine(u"04-20-1997 21:00:20"_s);
    r.open.number = u"0120123456"_s;
    return r;
}

// The record's lines with one line replaced.
QList<QByteArray> withLine(int index, const QByteArray& line) {
    QList<QByteArray> lines = roadRecordLines(fullRecord());
    lines[index] = line;
    return lines;
}

} // namespace

class TestRoadRecord : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    void everyFieldReadsBackAsItWasWritten_data() {
        QTest::addColumn<RoadRecord>("record");
        QTest::newRow("every field set, the path in Japanese with a space") << fullRecord();
        QTest::newRow("nothing but a connection carried into the next log") << [] {
            RoadRecord r;
            r.open = fullRecord().open;
            return r;
        }();
        QTest::newRow("a log taken aside, nothing read yet") << [] {
            RoadRecord r = fullRecord();
            r.read = r.appended = r.appendedCount = 0;
            r.digest.clear();
            r.told = false;
            return r;
        }();
        QTest::newRow("an empty record") << RoadRecord{};
    }
    void everyFieldReadsBackAsItWasWritten() {
        QFETCH(RoadRecord, record);
        FakeServices sv;
        QVERIFY(writeRoadRecord(sv, record));
        RoadRecord back;
        QCOMPARE(readRoadRecord(sv, back), RoadRead::Read);
        QVERIFY(back == record);
    }

    // A record an earlier version wrote, its digest of all that was read,
    // is read with all it says, so that no user loses their place.
    void anEarlierVersionsRecordIsStillRead() {
        QList<QByteArray> lines = roadRecordLines(fullRecord());
        QCOMPARE(lines[0], QByteArray("dozu32 modem log road 3"));
        lines[0] = "dozu32 modem log road 2";
        RoadRecord parsed;
        QVERIFY(parseRoadRecord(lines, parsed));
        QVERIFY(parsed.digestWhole);
        RoadRecord expected = fullRecord();
        expected.digestWhole = true;
        QVERIFY(parsed == expected);
    }

    // Anything the program would never write is refused whole, never read
    // in part or taken for no record.
    void aRecordThisProgramWouldNeverWriteIsRefused_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        const QList<QByteArray> good = roadRecordLines(fullRecord());
        QTest::newRow("another heading") << withLine(0, "dozu32 modem log road 1");
        QTest::newRow("a key missing") << QList<QByteArray>(good.mid(0, 5) + good.mid(6));
        QTest::newRow("a key out of its order") << [&] {
            QList<QByteArray> l = good;
            l.swapItemsAt(4, 5);
            return l;
        }();
        QTest::newRow("a line more") << QList<QByteArray>(good + QList<QByteArray>{"more=1"});
        QTest::newRow("a negative offset") << withLine(4, "read=-1");
        QTest::newRow("an offset with a sign") << withLine(4, "read=+900");
        QTest::newRow("an offset that is no number") << withLine(5, "archive=lots");
        QTest::newRow("told neither 0 nor 1") << withLine(9, "told=2");
        QTest::newRow("told empty") << withLine(9, "told=");
        QTest::newRow("more connections than a log may give") << withLine(7, "count=1000");
        QTest::newRow("connections counted without a stretch of their own") << [&] {
            QList<QByteArray> l = good;
            l[6] = "appended=0";
            return l;
        }();
        QTest::newRow("a stretch only in the history before what is archived") << withLine(6, "appended=800");
        QTest::newRow("a stretch only in the history without its connections") << withLine(7, "count=0");
        QTest::newRow("a digest that is no digest") << withLine(8, "digest=xyz");
        QTest::newRow("no digest of what was read") << withLine(8, "digest=");
        QTest::newRow("a log without its identity") << [&] {
            QList<QByteArray> l = good;
            l[2] = "device=0";
            l[3] = "inode=0";
            return l;
        }();
        QTest::newRow("an identity without a log") << withLine(1, "log=");
    }
    void aRecordThisProgramWouldNeverWriteIsRefused() {
        QFETCH(QList<QByteArray>, lines);
        RoadRecord parsed;
        QVERIFY(!parseRoadRecord(lines, parsed));
        // Through the file and the step: said once, then an empty record.
        FakeServices sv;
        State st;
        QVERIFY(writeLines(progressFile(sv), lines));
        RoadRecord read;
        QCOMPARE(readRoadRecord(sv, read), RoadRead::Malformed);
        readmodemlog(st, sv);
        QCOMPARE(sv.messageTexts(), QStringList{roadMalformedMessage(progressFile(sv))});
        QCOMPARE(readRoadRecord(sv, read), RoadRead::Read);
        QVERIFY(read == RoadRecord{});
    }

    // A log whose rename failed is read at its own name and kept there: a
    // writer may open it by that name at any moment. The writer opens,
    // appends and closes, so the next refresh, which takes it aside, reads
    // the new connection and removes the log.
    void aLogReadAtItsOwnNameIsKeptUntilTakenAside() {
        FakeServices sv;
        State st;
        QVERIFY(QDir().mkpath(sv.file(u"driver"_s)));
        st.modempath = sv.file(u"driver/modem.log"_s);
        st.msnlogpath = historyFile(sv);
        const QStringList first = connectionsLog(1, u"0123"_s);
        const QStringList both = connectionsLog(2, u"0123"_s);
        QVERIFY(writeTextLines(st.modempath, first));
        const QString log = st.modempath;
        {
            HookGuard noRename(
                [&](files::Op op, const QString& path) { return op == files::Op::Rename && path == log; });
            readmodemlog(st, sv);
            appendmsnlog(st, sv);
            QFile more(st.modempath);
            QVERIFY(more.open(QIODevice::Append));
            QVERIFY(more.write(cp932Lines(both.mid(first.size()))) > 0);
            more.close();
            backupmodemlog(st, sv);
            QCOMPARE(fileLines(st.modempath), both);
        }
        readmodemlog(st, sv);
        appendmsnlog(st, sv);
        backupmodemlog(st, sv);
        QCOMPARE(fileLines(historyFile(sv)), connectionHistoryLines(0, 2, u"0123"_s));
        QVERIFY(!QFile::exists(st.modempath));
        QCOMPARE(fileLines(archiveFile(sv)), both);
    }
};

QTEST_GUILESS_MAIN(TestRoadRecord)
#include "test_roadrecord.moc"
