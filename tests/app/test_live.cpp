// The running connection and what is said of it while the meter runs: its
// figures on top of the finished connections, the warnings as the time left
// falls (once each a period), and which open connection counts, timed by a
// clock that does not jump. The clocks are fixed stand-ins.

#include "app/follow.h"
#include "app/liveconnection.h"
#include "app/warnings.h"
#include "billing/live.h"
#include "billing/period.h"
#include "core/connectionstate.h"
#include "fakeservices.h"
#include "history/roadrecord.h"
#include "history_support.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kChosen = u"0120123456"_s;
const QString kBootId = u"2c1e8f6a-6a1d-4b52-9b0e-7d3f0c6e1a42"_s;
constexpr qint64 kSecond = 1000000000;

class FixedClock final : public LiveClock {
public:
    qint64 boottimeNs() const override { return boottime; }
    QString bootId() const override { return boot; }
    QDateTime now() const override { return wall; }
    qint64 boottime = 100000 * kSecond;
    QString boot = kBootId;
    QDateTime wall = QDateTime(QDate(1997, 4, 20), QTime(21, 0));
};

// A month of standard plan (two hours free, then $5 an hour) in April 1997.
State standardApril(Fixed finished) {
    State st;
    st.ktype = 1;
    st.start = 1;
    todayperiod(st, QDate(1997, 4, 20));
    st.daytotal = {};
    st.daytotal[10] = finished;
    st.telno = numberField(kChosen);
    return st;
}

ConnectionState stateOf(const QString& interface, const QString& number, qint64 startedSecondsAgo,
                        const FixedClock& clock) {
    ConnectionState c;
    c.interface = interface;
    c.number = number;
    c.stamp = u"04-20-1997 20:00:00.00"_s;
    c.started = QDateTime(QDate(1997, 4, 20), QTime(20, 0));
    c.boottimeNs = clock.boottime - startedSecondsAgo * kSecond;
    c.bootId = clock.boot;
    return c;
}

bool writeState(const QString& folder, const ConnectionState& c) {
    QFile f(folder + u'/' + c.interface + QString::fromUtf16(kStateSuffix));
    const QByteArray text = stateText(c);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TestLive : public QObject {
    Q_OBJECT
private slots:
    // The open connection counts on top of the finished ones, with the same
    // tariff as the lists: the time left shrinks, then the extra charge runs.
    void theFiguresCountTheOpenConnection_data() {
        QTest::addColumn<qint64>("finished");
        QTest::addColumn<qint64>("running");
        QTest::addColumn<QString>("line");
        QTest::newRow("well within the allowance")
            << qint64(3600) << qint64(1800) << u"接続中 30分00秒　残り 30分00秒　$12.00"_s;
        QTest::newRow("the allowance used up to the second")
            << qint64(3600) << qint64(3600) << u"接続中 1時間00分00秒　残り 0秒　$12.00"_s;
        QTest::newRow("ten minutes over at five dollars an hour")
            << qint64(6600) << qint64(1200) << u"接続中 20分00秒　ｵｰﾊﾞ 10分00秒　$12.83"_s;
    }
    void theFiguresCountTheOpenConnection() {
        QFETCH(qint64, finished);
        QFETCH(qint64, running);
        QFETCH(QString, line);
        const State st = standardApril(fixedSeconds(finished));
        const LiveView view = liveView(st, fixedSeconds(running), QDate(1997, 4, 20));
        QVERIFY(view.inPeriod);
        QCOMPARE(liveText(view), line);
        // The lists' own figures stay those of the finished connections.
        QCOMPARE(view.figures.charge.seconds, fixedSeconds(finished + running));
    }

    // Another month on display: the connection is not counted into its
    // figures; only how long it has lasted is said.
    void aConnectionOutsideTheShownPeriodShowsOnlyItsTime() {
        State st = standardApril(fixedSeconds(3600));
        const LiveView view = liveView(st, fixedSeconds(65), QDate(1997, 5, 2));
        QVERIFY(!view.inPeriod);
        QCOMPARE(liveText(view), u"接続中 1分05秒"_s);
    }

    // The follow's JSON of the open connection: its figures and charge only
    // for a connection in the period on display, none for one outside it,
    // whose running time alone is given.
    void theFollowsJsonChargesOnlyInThePeriodOnDisplay_data() {
        QTest::addColumn<QDate>("started");
        QTest::addColumn<bool>("inPeriod");
        QTest::newRow("a connection in the period on display") << QDate(1997, 4, 20) << true;
        QTest::newRow("a connection on the period's first day") << QDate(1997, 4, 1) << true;
        QTest::newRow("a connection of the month after the one on display") << QDate(1997, 5, 2) << false;
        QTest::newRow("a connection of the month before the one on display") << QDate(1997, 3, 31) << false;
    }
    void theFollowsJsonChargesOnlyInThePeriodOnDisplay() {
        QFETCH(QDate, started);
        QFETCH(bool, inPeriod);
        const State st = standardApril(fixedSeconds(6600));
        const RunningConnection c{u"ppp0"_s, kChosen, QDateTime(started, QTime(20, 0)), fixedSeconds(1200)};
        const QJsonObject o = liveJson(c, liveView(st, c.running, started));
        QCOMPARE(o[u"in_period"_s].toBool(), inPeriod);
        QCOMPARE(o[u"running_seconds"_s].toInteger(), 1200);
        if (inPeriod) {
            QCOMPARE(o[u"total_seconds"_s].toInteger(), 7800);
            QCOMPARE(o[u"over_seconds"_s].toInteger(), 600);
            QCOMPARE(o[u"left_seconds"_s].toInteger(), 0);
            QCOMPARE(o[u"charge_cents"_s].toInteger(), 1283);
            return;
        }
        for (const char* key : {"total_seconds", "left_seconds", "over_seconds", "charge_cents"})
            QVERIFY2(o[QLatin1StringView(key)].isNull(), key);
        QCOMPARE(o[u"text"_s].toString(), u"接続中 20分00秒"_s);
    }

    // Each threshold is warned of once a period, passing several at once
    // gives one warning, and the setting turns them off.
    void theWarningsComeOnceEachAsTheTimeLeftFalls() {
        FakeServices sv;
        const State st = standardApril(fixedSeconds(3600));
        auto due = [&](qint64 running) {
            return takeDueWarning(st, liveView(st, fixedSeconds(running), QDate(1997, 4, 20)), sv.store);
        };
        QVERIFY(!due(60));             // 59 minutes left
        const auto thirty = due(1800); // 30 minutes left
        QVERIFY(thirty);
        QCOMPARE(thirty->summary, u"Dozu32: 残り時間 30分00秒"_s);
        QVERIFY(thirty->body.contains(u"$12.00"_s));
        QVERIFY(!due(1860)); // already said for 30
        QVERIFY(due(3000));  // 10 minutes left
        QVERIFY(!due(3599));
        const auto over = due(3601); // the extra charge begins
        QVERIFY(over);
        QCOMPARE(over->summary, u"Dozu32: 追加料金がかかっています"_s);
        QVERIFY(!due(4000));
        QCOMPARE(readSetting(sv.store, kWarnedSetting), u"1997-04-01 7"_s);

        // A store without a record warns again; passing two thresholds at
        // once says one.
        FakeServices fresh;
        QVERIFY(takeDueWarning(st, liveView(st, fixedSeconds(3300), QDate(1997, 4, 20)), fresh.store));
        QVERIFY(!takeDueWarning(st, liveView(st, fixedSeconds(3400), QDate(1997, 4, 20)), fresh.store));

        FakeServices off;
        writeSetting(off.store, kWarnSetting, u"0"_s);
        QVERIFY(!takeDueWarning(st, liveView(st, fixedSeconds(4000), QDate(1997, 4, 20)), off.store));
    }

    // The record of the warnings sent belongs to one period: what was sent
    // in another (the month before, or before the start day moved) is sent
    // again in this one, on the same store.
    void theWarnedRecordHoldsForItsOwnPeriod_data() {
        QTest::addColumn<QString>("stored"); // the "warned" setting before
        QTest::addColumn<int>("start");      // the billing period's start day
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("warns"); // at 30 minutes left
        QTest::addColumn<QString>("record");
        const QDate april(1997, 4, 20);
        const QDate may(1997, 5, 10);
        QTest::newRow("no record yet") << QString() << 1 << april << true << u"1997-04-01 1"_s;
        QTest::newRow("30 minutes already warned of in this period")
            << u"1997-04-01 1"_s << 1 << april << false << u"1997-04-01 1"_s;
        QTest::newRow("30 minutes warned of in the period before")
            << u"1997-03-01 1"_s << 1 << april << true << u"1997-04-01 1"_s;
        QTest::newRow("everything warned of in the period before")
            << u"1997-03-01 7"_s << 1 << april << true << u"1997-04-01 1"_s;
        QTest::newRow("April's record in May") << u"1997-04-01 1"_s << 1 << may << true << u"1997-05-01 1"_s;
        QTest::newRow("a record of a later period than the one shown")
            << u"1997-05-01 1"_s << 1 << april << true << u"1997-04-01 1"_s;
        QTest::newRow("the start day moved to the 20th")
            << u"1997-04-01 1"_s << 20 << QDate(1997, 4, 10) << true << u"1997-03-20 1"_s;
        QTest::newRow("a hand edit that is no record") << u"warned"_s << 1 << april << true << u"1997-04-01 1"_s;
    }
    void theWarnedRecordHoldsForItsOwnPeriod() {
        QFETCH(QString, stored);
        QFETCH(int, start);
        QFETCH(QDate, today);
        QFETCH(bool, warns);
        QFETCH(QString, record);
        FakeServices sv;
        if (!stored.isNull())
            writeSetting(sv.store, kWarnedSetting, stored);
        State st = standardApril(fixedSeconds(3600));
        st.start = qint16(start);
        todayperiod(st, today);
        st.daytotal = {};
        st.daytotal[1] = fixedSeconds(3600);
        const LiveView view = liveView(st, fixedSeconds(1800), today);
        QVERIFY(view.inPeriod);
        QCOMPARE(view.figures.charge.left, fixedSeconds(1800));
        QCOMPARE(takeDueWarning(st, view, sv.store).has_value(), warns);
        QCOMPARE(readSetting(sv.store, kWarnedSetting), record);
    }

    void theThresholdsAreASetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<int>>("minutes");
        QTest::newRow("nothing set gives 30, 10 and the extra charge") << QString() << QList<int>{30, 10, 0};
        QTest::newRow("the user's own minutes") << u"60 5"_s << QList<int>{60, 5};
        QTest::newRow("a hand edit that is no list of minutes gives the default")
            << u"30 ten"_s << QList<int>{30, 10, 0};
    }
    void theThresholdsAreASetting() {
        QFETCH(QString, setting);
        QFETCH(QList<int>, minutes);
        FakeServices sv;
        if (!setting.isNull())
            writeSetting(sv.store, kWarnAtSetting, setting);
        QCOMPARE(warningThresholds(sv.store), minutes);
    }

    // Which open connection counts: only one to a chosen number, of this
    // boot, the longest when several are open; timed on the boot clock, so a
    // wall clock set back an hour changes nothing.
    void theOpenConnectionIsTimedByTheBootClock_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<qint64>("running"); // -1: none
        QTest::addColumn<int>("notes");      // state files passed over, and said
        QTest::newRow("a connection to the chosen number") << u"chosen"_s << qint64(600) << 0;
        QTest::newRow("a connection to another number is not shown") << u"other"_s << qint64(-1) << 0;
        QTest::newRow("a state file of an earlier boot is no open connection") << u"earlier boot"_s << qint64(-1) << 0;
        QTest::newRow("two modems up: the one open longest") << u"two"_s << qint64(900) << 0;
        QTest::newRow("a state file that is no state file is passed over") << u"garbled"_s << qint64(600) << 1;
        QTest::newRow("the wall clock set back an hour changes nothing") << u"clock step"_s << qint64(600) << 0;
        QTest::newRow("a connection whose down could not write is over at once") << u"ended"_s << qint64(-1) << 0;
        QTest::newRow("another user's state file is passed over") << u"another user's"_s << qint64(-1) << 1;
        QTest::newRow("a state file others may write is passed over") << u"writable"_s << qint64(-1) << 1;
        QTest::newRow("a state file with a second hard link is passed over") << u"hard link"_s << qint64(-1) << 1;
        QTest::newRow("a symlink at a state file's name is passed over") << u"symlink"_s << qint64(-1) << 1;
        QTest::newRow("a state file named after another interface is passed over") << u"renamed"_s << qint64(-1) << 1;
        QTest::newRow("a state folder other users may write is passed over") << u"open folder"_s << qint64(-1) << 1;
    }
    void theOpenConnectionIsTimedByTheBootClock() {
        QFETCH(QString, setUp);
        QFETCH(qint64, running);
        QFETCH(int, notes);
        const bool needsRoot = setUp == u"another user's"_s || setUp == u"open folder"_s;
        if (needsRoot && ::geteuid() != 0)
            QSKIP("needs root to give the file to another user");
        FakeServices sv;
        const State st = standardApril(0);
        FixedClock clock;
        QTemporaryDir folder;
        const QString number = setUp == u"other"_s ? u"0999"_s : kChosen;
        ConnectionState c = stateOf(u"ppp0"_s, number, 600, clock);
        if (setUp == u"earlier boot"_s)
            c.bootId = u"another boot"_s;
        if (setUp == u"ended"_s)
            c.endedNs = clock.boottime - 60 * kSecond;
        if (setUp == u"renamed"_s)
            c.interface = u"ppp1"_s;
        QVERIFY(writeState(folder.path(), c));
        const QByteArray state = QFile::encodeName(folder.filePath(c.interface + u".state"_s));
        if (setUp == u"renamed"_s)
            QVERIFY(QFile::rename(folder.filePath(u"ppp1.state"_s), folder.filePath(u"ppp0.state"_s)));
        if (setUp == u"another user's"_s)
            QCOMPARE(::chown(state.constData(), 65534, 65534), 0);
        if (setUp == u"writable"_s)
            QCOMPARE(::chmod(state.constData(), 0666), 0);
        if (setUp == u"hard link"_s)
            QCOMPARE(::link(state.constData(), QFile::encodeName(folder.filePath(u"kept"_s)).constData()), 0);
        if (setUp == u"symlink"_s) {
            QVERIFY(QFile::rename(folder.filePath(u"ppp0.state"_s), folder.filePath(u"elsewhere"_s)));
            QVERIFY(QFile::link(folder.filePath(u"elsewhere"_s), folder.filePath(u"ppp0.state"_s)));
        }
        if (setUp == u"open folder"_s)
            QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
        if (setUp == u"two"_s)
            QVERIFY(writeState(folder.path(), stateOf(u"ppp1"_s, kChosen, 900, clock)));
        if (setUp == u"garbled"_s)
            QVERIFY(writeBytes(folder.filePath(u"ppp9.state"_s), "not a state file\n"));
        if (setUp == u"clock step"_s)
            clock.wall = clock.wall.addSecs(-3600);
        QStringList said;
        const std::optional<RunningConnection> open = runningConnection(folder.path(), st, sv, clock, &said);
        QCOMPARE(said.size(), notes);
        QCOMPARE(open.has_value(), running >= 0);
        if (open) {
            QCOMPARE(open->running, fixedSeconds(running));
            QCOMPARE(open->number, kChosen);
        }
    }

    // A modem log another driver writes can end in a connection not yet cut;
    // the road's record carries it, and the wall clock times it.
    void aConnectionTheRecordCarriesIsShown() {
        FakeServices sv;
        const State st = standardApril(0);
        FixedClock clock;
        RoadRecord record;
        record.open.connectLine = connectLine(u"04-20-1997 20:50:00"_s);
        record.open.number = kChosen;
        QVERIFY(writeRoadRecord(sv, record));
        QTemporaryDir noStates;
        const std::optional<RunningConnection> open = runningConnection(noStates.path(), st, sv, clock);
        QVERIFY(open);
        QCOMPARE(open->running, fixedSeconds(600));
    }
};

QTEST_GUILESS_MAIN(TestLive)
#include "test_live.moc"
