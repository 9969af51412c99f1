// The start: settings load, the version check and its message, and the refresh
// flag that makes the first activation run the file steps.

#include "app/startup.h"
#include "fakeservices.h"
#include "programhome.h"

#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstRunShowsTheUpdateMessageAndStampsTheVersion() {
        FakeServices sv;
        State st;
        startsequence(st, sv);
        QCOMPARE(st.version, buildVersion());
        QCOMPARE(sv.messages.size(), 1);
        QCOMPARE(sv.messages[0].text,
                 u"旧バージョンからの更新を行います\r\n           Ver旧 ==> Ver"_qs + buildVersion());
        QCOMPARE(sv.messages[0].icon, Icon::None);
        QCOMPARE(sv.store.read(u"user"_qs, u"verreg"_qs, {}), buildVersion());
        QCOMPARE(sv.store.read(u"ini"_qs, u"path"_qs, {}), sv.programDir());
        QVERIFY(!sv.store.read(u"ini"_qs, u"path"_qs, {}).endsWith(u'/'));
        QVERIFY(st.refresh);

        // A second start of the same version shows nothing and rebuilds nothing.
        State again;
        sv.messages.clear();
        const int writes = sv.store.writes;
        startsequence(again, sv);
        QVERIFY(sv.messages.isEmpty());
        QCOMPARE(sv.store.writes, writes);
    }

    void anOlderVersionNamesItselfInTheMessage() {
        FakeServices sv;
        sv.store.write(u"user"_qs, u"verreg"_qs, u"4.1"_qs);
        State st;
        startsequence(st, sv);
        QCOMPARE(sv.messageTexts(),
                 QStringList{u"旧バージョンからの更新を行います\r\n           Ver4.1 ==> Ver"_qs + buildVersion()});
        QCOMPARE(sv.store.read(u"user"_qs, u"verreg"_qs, {}), buildVersion());
    }

    void settingsLoadReadsEveryKey() {
        FakeServices sv;
        sv.store.write(u"ini"_qs, u"modem"_qs, u"/x/modemlog.txt"_qs);
        sv.store.write(u"ini"_qs, u"phone"_qs, u"nothing"_qs);
        sv.store.write(u"ini"_qs, u"telno"_qs, u"0120123456                    "_qs);
        sv.store.write(u"ini"_qs, u"telno2"_qs, QString());
        sv.store.write(u"user"_qs, u"start"_qs, u"20"_qs);
        sv.store.write(u"ini"_qs, u"gridset"_qs, u"2"_qs);
        sv.store.write(u"ini"_qs, u"ktype"_qs, u"2"_qs);
        sv.store.write(u"user"_qs, u"verreg"_qs, buildVersion());
        State st;
        st.version = buildVersion();
        settingsload(st, sv);
        QCOMPARE(st.modempath, u"/x/modemlog.txt"_qs);
        QCOMPARE(st.phonepath, u"nothing"_qs);
        QCOMPARE(st.telno, u"0120123456                    "_qs);
        QCOMPARE(st.start, qint16(20));
        QCOMPARE(st.gridset, qint16(2));
        QCOMPARE(st.ktype, qint16(2));
    }

    void emptyStoreGivesTheDefaults() {
        FakeServices sv;
        State st;
        st.version = buildVersion();
        settingsload(st, sv);
        QVERIFY(st.modempath.isEmpty());
        QVERIFY(st.phonepath.isEmpty());
        QVERIFY(st.telno.isEmpty() && st.telno2.isEmpty());
        QCOMPARE(st.start, qint16(1));
        QCOMPARE(st.gridset, qint16(1));
        QCOMPARE(st.ktype, qint16(1));
    }

    void handEditedNumbersFallBackToTheDefault_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("a number outside 16 bits gives the default") << u"99999"_qs << 1;
        QTest::newRow("a text without digits reads as zero") << u"abc"_qs << 0;
        QTest::newRow("a fraction rounds half to even") << u"2.5"_qs << 2;
    }
    void handEditedNumbersFallBackToTheDefault() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        FakeServices sv;
        sv.store.write(u"ini"_qs, u"gridset"_qs, text);
        State st;
        st.version = buildVersion();
        settingsload(st, sv);
        QCOMPARE(int(st.gridset), expected);
    }

    void theRefreshCycleClearsTheFlag() {
        FakeServices sv;
        State st;
        startsequence(st, sv);
        QVERIFY(st.refresh);
        refreshcycle(st, sv);
        QVERIFY(!st.refresh);
        // The day table is rebuilt on every cycle, also without the file steps.
        QCOMPARE(st.grid.rows, 32);
        st.gridset = 2;
        refreshcycle(st, sv);
        QCOMPARE(st.grid.cols, 4);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
