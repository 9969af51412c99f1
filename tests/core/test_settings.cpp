// The settings file: values come back exactly as written, also in a later run,
// and reading an absent key never creates it.

#include "core/settings.h"
#include "memorysettings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(false);
    }

    void valuesSurviveARestartExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("a number field keeps its trailing spaces") << u"0120123456                    "_qs;
        QTest::newRow("a path with spaces") << u"/home/a b/modemlog.txt"_qs;
        QTest::newRow("the old version mark") << u"旧"_qs;
        QTest::newRow("an empty text") << QString(u""_qs);
        QTest::newRow("a text with an equals sign and a semicolon") << u"a=b;c"_qs;
    }
    void valuesSurviveARestartExactly() {
        QFETCH(QString, value);
        {
            IniSettingsStore store;
            store.write(u"ini"_qs, u"telno"_qs, value);
        }
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_qs, u"telno"_qs, u"default"_qs), value);
        QVERIFY(later.fileName().startsWith(home.path()));
        QVERIFY(later.fileName().endsWith(u"dadu32raz.ini"_qs));
    }

    void readingAnAbsentKeyGivesTheDefaultAndWritesNothing() {
        IniSettingsStore store;
        QCOMPARE(store.read(u"user"_qs, u"verreg"_qs, u"旧"_qs), u"旧"_qs);
        QCOMPARE(store.read(u"ini"_qs, u"height"_qs, u"3870"_qs), u"3870"_qs);
        IniSettingsStore again;
        QCOMPARE(again.read(u"user"_qs, u"verreg"_qs, u"none"_qs), u"none"_qs);
    }

    void sectionsAreSeparate() {
        IniSettingsStore store;
        store.write(u"ini"_qs, u"start"_qs, u"7"_qs);
        store.write(u"user"_qs, u"start"_qs, u"20"_qs);
        QCOMPARE(store.read(u"user"_qs, u"start"_qs, {}), u"20"_qs);
        QCOMPARE(store.read(u"ini"_qs, u"start"_qs, {}), u"7"_qs);
        QFile f(store.fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("[ini]"));
        QVERIFY(text.contains("[user]"));
    }

    void numberSettingsReadAsWholeNumbersOrTheirDefault_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("an absent key gives the default") << QString() << 3870;
        QTest::newRow("a decimal text is its value") << u"4500"_qs << 4500;
        QTest::newRow("a half rounds to the even neighbour") << u"4500.5"_qs << 4500;
        QTest::newRow("a text that is no number reads as 0") << u"abc"_qs << 0;
        QTest::newRow("a value past 16 bits gives the default") << u"40000"_qs << 3870;
    }
    void numberSettingsReadAsWholeNumbersOrTheirDefault() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        MemorySettingsStore store;
        if (!stored.isNull())
            store.write(u"ini"_qs, u"height"_qs, stored);
        const int writes = store.writes;
        QCOMPARE(int(readNumberSetting(store, kHeightSetting)), expected);
        QCOMPARE(store.writes, writes);
    }

    void everySettingIsWrittenUnderItsSectionAndKey() {
        MemorySettingsStore store;
        for (const Setting& s : kSettingTable)
            writeSetting(store, s, s.key.toString() + u'!');
        QCOMPARE(store.values.size(), qsizetype(std::size(kSettingTable)));
        QCOMPARE(store.values.value(u"user/start"_qs), u"start!"_qs);
        QCOMPARE(store.values.value(u"user/verreg"_qs), u"verreg!"_qs);
        QCOMPARE(store.values.value(u"ini/telno2"_qs), u"telno2!"_qs);
        writeNumberSetting(store, kGridsetSetting, 2);
        QCOMPARE(store.values.value(u"ini/gridset"_qs), u"2"_qs);
        QCOMPARE(readSetting(store, kGridsetSetting), u"2"_qs);
    }

    void anUnwritableLocationDoesNotStopTheProgram() {
        QTemporaryDir locked;
        const QString blocker = locked.filePath(u"file"_qs);
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The configuration "directory" is a plain file: nothing can be written.
        qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
        {
            IniSettingsStore store;
            store.write(u"ini"_qs, u"modem"_qs, u"x"_qs);
            QCOMPARE(store.read(u"ini"_qs, u"phone"_qs, u"d"_qs), u"d"_qs);
        }
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
