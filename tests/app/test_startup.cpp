// The start: settings load, the version check and its message, and the refresh
// flag that makes the first activation run the file steps.

#include "app/startup.h"
#include "fakeservices.h"
#include "programhome.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Each test builds its own FakeServices and State, so nothing one of them saves or shows can reach
// the next. startsequence runs the whole start, while settingsload is called alone where just the
// reading of values matters.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstRunShowsTheUpdateMessageAndStampsTheVersion() {
        FakeServices sv;
        // Neither the state nor the store knows a version yet, which is why the message expected
        // below has 旧 where an update from 4.1 would have the number.
        State st;
        startsequence(st, sv);
        QCOMPARE(st.version, buildVersion());
        QCOMPARE(sv.messages.size(), 1);
        QCOMPARE(sv.messages[0].text,
                 u"旧バージョンからの更新を行います\r\n           Ver旧 ==> Ver"_s + buildVersion());
        QCOMPARE(sv.messages[0].icon, Icon::None);
        QCOMPARE(sv.store.read(u"user"_s, u"verreg"_s, {}), buildVersion());
        QCOMPARE(sv.store.read(u"ini"_s, u"path"_s, {}), sv.programDir());
        QVERIFY(!sv.store.read(u"ini"_s, u"path"_s, {}).endsWith(u'/'));
        QVERIFY(st.refresh);

        // A second start of the same version shows nothing and rebuilds nothing.
        State again;
        sv.messages.clear();
        // The count is taken after the first start, so the comparison also catches a second start
        // that writes the same values again, which comparing the stored values would miss.
        const int writes = sv.store.writes;
        startsequence(again, sv);
        QVERIFY(sv.messages.isEmpty());
        QCOMPARE(sv.store.writes, writes);
    }

    void anOlderVersionNamesItselfInTheMessage() {
        FakeServices sv;
        sv.store.write(u"user"_s, u"verreg"_s, u"4.1"_s);
        State st;
        startsequence(st, sv);
        QCOMPARE(sv.messageTexts(),
                 QStringList{u"旧バージョンからの更新を行います\r\n           Ver4.1 ==> Ver"_s + buildVersion()});
        QCOMPARE(sv.store.read(u"user"_s, u"verreg"_s, {}), buildVersion());
    }

    void settingsLoadReadsEveryKey() {
        FakeServices sv;
        sv.store.write(u"ini"_s, u"modem"_s, u"/x/modemlog.txt"_s);
        sv.store.write(u"ini"_s, u"phone"_s, u"nothing"_s);
        // The trailing blanks belong to the value and must survive loading: the day totals compare
        // the number field with its blanks, so a trimmed number would match no line.
        sv.store.write(u"ini"_s, u"telno"_s, u"0120123456                    "_s);
        sv.store.write(u"ini"_s, u"telno2"_s, QString());
        sv.store.write(u"user"_s, u"start"_s, u"20"_s);
        sv.store.write(u"ini"_s, u"gridset"_s, u"2"_s);
        sv.store.write(u"ini"_s, u"ktype"_s, u"2"_s);
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
        State st;
        // startsequence leaves the build version in the state; settingsload is called without it
        // here, so the test fills the version in itself.
        st.version = buildVersion();
        settingsload(st, sv);
        QCOMPARE(st.modempath, u"/x/modemlog.txt"_s);
        QCOMPARE(st.phonepath, u"nothing"_s);
        QCOMPARE(st.telno, u"0120123456                    "_s);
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
        // The limit is 32767. Cutting 99999 down to 16 bits would give -31073, so the range has to
        // be checked before the value is narrowed.
        QTest::newRow("a number outside 16 bits gives the default") << u"99999"_s << 1;
        // The default 1 is not used here: zero fits the range and is kept, so code reading gridset
        // can meet a 0.
        QTest::newRow("a text without digits reads as zero") << u"abc"_s << 0;
        // 2.5 lies midway between 2 and 3 and goes to the even 2; rounding halves up would give 3.
        QTest::newRow("a fraction rounds half to even") << u"2.5"_s << 2;
    }
    void handEditedNumbersFallBackToTheDefault() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        FakeServices sv;
        sv.store.write(u"ini"_s, u"gridset"_s, text);
        State st;
        st.version = buildVersion();
        settingsload(st, sv);
        QCOMPARE(int(st.gridset), expected);
    }

    // A value the settings could not save is noted for the report as a
    // file step's failure is, once however many were lost: the first
    // start's version check saves two.
    void aSettingsSaveThatFailsIsNotedOnce() {
        FakeServices sv;
        sv.store.file = u"/config/dadu32raz.ini"_s;
        // This has to be set before the start, because the saves that are to fail happen inside
        // startsequence.
        sv.store.unsavable = true;
        State st;
        startsequence(st, sv);
        // The store still answers with the new value although it did not reach the file, so the
        // running program goes on with it.
        QCOMPARE(sv.store.read(u"user"_s, u"verreg"_s, {}), buildVersion());
        // The failure is looked for after a cycle, since refreshcycle is the step that brings it
        // into filefailures.
        refreshcycle(st, sv);
        const QStringList failed{u"the settings could not be saved: /config/dadu32raz.ini"_s};
        QCOMPARE(st.filefailures, failed);
        // Told once: a cycle without another save notes nothing.
        st.filefailures.clear();
        refreshcycle(st, sv);
        QCOMPARE(st.filefailures, QStringList());
        // A new lost save after the first was told is noted again, so the note is held back per
        // cycle and not for the whole run.
        writeNumberSetting(sv.store, kGridsetSetting, 2);
        refreshcycle(st, sv);
        QCOMPARE(st.filefailures, failed);
        // Saved again: nothing to note.
        st.filefailures.clear();
        sv.store.unsavable = false;
        writeNumberSetting(sv.store, kGridsetSetting, 1);
        refreshcycle(st, sv);
        QCOMPARE(st.filefailures, QStringList());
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
        // The flag is already down here, so the 4 columns show that a changed gridset takes effect
        // in a plain cycle, without a new start.
        st.gridset = 2;
        refreshcycle(st, sv);
        QCOMPARE(st.grid.cols, 4);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
