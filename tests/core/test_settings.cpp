// The settings file: values come back exactly as written, also in a later run,
// the file is the one QSettings keeps and reads, reading an absent key never
// creates it, and a file that cannot be read is never written over.

#include "core/files.h"
#include "core/settings.h"
#include "core/xdgfolders.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "memorysettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A configuration folder of its own for as long as it lives. QSettings keeps
// a file it read in a cache by name, so each look through it is at a new
// name; and it takes its user folder from the environment only once, so it is
// given the file by name.
class ConfigHome {
public:
    ConfigHome() : old_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path())); }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", old_); }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;
    QString file() const { return dir_.filePath(u"dadu32raz.ini"_s); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

std::unique_ptr<QSettings> qtSettings(const ConfigHome& config) {
    return std::make_unique<QSettings>(config.file(), QSettings::IniFormat);
}

// The values every round trip writes, in both sections, beside the row's own.
void writeTheRest(const std::function<void(const QString&, const QString&)>& write) {
    write(u"ini/telno"_s, u"0120123456                    "_s);
    write(u"ini/gridset"_s, u"2"_s);
    write(u"user/start"_s, u"20"_s);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    // Where the settings and the program directory lie: a relative XDG
    // folder is none, and of a list only the absolute entries count.
    void onlyAbsoluteXdgFoldersCount_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("an absolute folder")
            << QByteArray("XDG_CONFIG_HOME") << QByteArray("/home/u/.config") << QByteArray("/home/u/.config");
        QTest::newRow("a relative folder") << QByteArray("XDG_DATA_HOME") << QByteArray("rel-data") << QByteArray();
        QTest::newRow("a folder with ./") << QByteArray("XDG_CONFIG_HOME") << QByteArray("./config") << QByteArray();
        QTest::newRow("a tilde no shell expanded")
            << QByteArray("XDG_DATA_HOME") << QByteArray("~/data") << QByteArray();
        QTest::newRow("a list keeps its absolute entries in order")
            << QByteArray("XDG_DATA_DIRS") << QByteArray("/usr/local/share:share:/usr/share:")
            << QByteArray("/usr/local/share:/usr/share");
        QTest::newRow("a list of relative entries only")
            << QByteArray("XDG_CONFIG_DIRS") << QByteArray("etc:xdg") << QByteArray();
    }
    void onlyAbsoluteXdgFoldersCount() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, kept);
        QCOMPARE(absoluteXdgValue(name.constData(), value), kept);
    }

    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(false);
    }

    // The file this program writes is the one QSettings writes for the same
    // values, byte for byte, and each reads what the other wrote.
    void valuesGoBothWaysBetweenThisStoreAndQSettings_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("a path with spaces and Japanese") << u"/home/山田 太郎/ﾓﾃﾞﾑ ﾛｸﾞ/modem log.txt"_s;
        QTest::newRow("a number field keeps its trailing spaces") << u"0120123456                    "_s;
        QTest::newRow("the old version mark") << u"旧"_s;
        QTest::newRow("a value with a comma") << u"/home/a,b/modem.log"_s;
        QTest::newRow("a value with a leading @") << u"@home"_s;
        QTest::newRow("a value with two leading @") << u"@@String(x)"_s;
        QTest::newRow("a value with quotes and backslashes") << u"say \"hi\" C:\\log\\"_s;
        QTest::newRow("an empty value") << QString(u""_s);
        QTest::newRow("a value with an equals sign and a semicolon") << u"a=b;c"_s;
        QTest::newRow("a value with a leading and a trailing space") << u" x "_s;
        QTest::newRow("a value with a tab, a line break and a control character before a hex digit")
            << u"a\tb\nc\x01d"_s;
        QTest::newRow("a value with a NUL") << (QString(QChar(0)) + u"1"_s);
        QTest::newRow("a character outside the basic plane") << u"😀"_s;
    }
    // Found by fuzzing: a U+FEFF right after an escaped character began a
    // run of UTF-8 that the reader decoded as if it began a file, and
    // dropped. QSettings drops it too; this store keeps it.
    void aZeroWidthNoBreakSpaceInsideAValueComesBack() {
        const ConfigHome config;
        const QString value = QString(QChar(0x0F)) + QChar(0xFEFF) + u"x"_s + QChar(0);
        {
            IniSettingsStore store;
            store.write(u"ini"_s, u"telno"_s, value);
        }
        IniSettingsStore again;
        QCOMPARE(again.read(u"ini"_s, u"telno"_s, u"absent"_s), value);
    }

    void valuesGoBothWaysBetweenThisStoreAndQSettings() {
        QFETCH(QString, value);
        QByteArray byQt;
        {
            const ConfigHome config;
            {
                const auto qt = qtSettings(config);
                writeTheRest([&](const QString& k, const QString& v) { qt->setValue(k, v); });
                qt->setValue(u"ini/modem"_s, value);
                qt->setValue(u"user/verreg"_s, value);
                qt->sync();
                QCOMPARE(qt->status(), QSettings::NoError);
            }
            byQt = readBytes(config.file());
            IniSettingsStore store;
            QVERIFY(store.readable());
            QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"absent"_s), value);
            QCOMPARE(store.read(u"user"_s, u"verreg"_s, u"absent"_s), value);
            QCOMPARE(store.read(u"user"_s, u"start"_s, u"absent"_s), u"20"_s);
        }
        const ConfigHome config;
        {
            IniSettingsStore store;
            writeTheRest(
                [&](const QString& k, const QString& v) { store.write(k.section(u'/', 0, 0), k.section(u'/', 1), v); });
            store.write(u"ini"_s, u"modem"_s, value);
            store.write(u"user"_s, u"verreg"_s, value);
            QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"absent"_s), value);
            QCOMPARE(store.fileName(), config.file());
        }
        QCOMPARE(readBytes(config.file()), byQt);
        const auto qt = qtSettings(config);
        QCOMPARE(qt->status(), QSettings::NoError);
        QCOMPARE(qt->value(u"ini/modem"_s).toString(), value);
        QCOMPARE(qt->value(u"user/verreg"_s).toString(), value);
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_s, u"modem"_s, u"absent"_s), value);
    }

    // Files as a user may have them: written by an earlier version, edited by
    // hand. Each reads as QSettings reads it, except where said.
    void filesOfEarlierRunsReadAsQSettingsReadsThem_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected"); // the text of ini/modem, null for the default
        QTest::addColumn<bool>("asQt");
        QTest::newRow("a file of CR LF lines with a byte order mark")
            << QByteArray("\xEF\xBB\xBF[ini]\r\nmodem=/a/b\r\n[user]\r\nverreg=4.2\r\n") << u"/a/b"_s << true;
        QTest::newRow("comments, blanks around the equals sign and an empty line")
            << QByteArray("; made by hand\n\n[ini]\n  modem =  /a/b  \n") << u"/a/b"_s << true;
        QTest::newRow("a semicolon outside quotes starts a comment")
            << QByteArray("[ini]\nmodem=/a/b ; the log\n") << u"/a/b"_s << true;
        QTest::newRow("a key given twice counts the second time")
            << QByteArray("[ini]\nmodem=/first\n[user]\nverreg=4.2\n[ini]\nmodem=/second\n") << u"/second"_s << true;
        QTest::newRow("a quoted value keeps its blanks and a line break inside the quotes")
            << QByteArray("[ini]\nmodem=\" /a\n b \"\n") << u" /a\n b "_s << true;
        QTest::newRow("a line continued after a backslash")
            << QByteArray("[ini]\nmodem=/a\\\n/b\n") << u"/a/b"_s << true;
        QTest::newRow("hex and octal escapes") << QByteArray("[ini]\nmodem=\\x41\\102C\n") << u"ABC"_s << true;
        QTest::newRow("a key with escaped characters")
            << QByteArray("[ini]\nmo%64em=/a\n%U30AD=x\n") << u"/a"_s << true;
        QTest::newRow("a section heading in another case is another section")
            << QByteArray("[INI]\nmodem=/a\n") << QString() << true;
        QTest::newRow("a line without an equals sign is passed over")
            << QByteArray("[ini]\nnothing here\nmodem=/a\n") << u"/a"_s << true;
        QTest::newRow("an invalid value gives the default")
            << QByteArray("[ini]\nmodem=@Invalid()\n") << QString() << true;
        QTest::newRow("a value stored as bytes") << QByteArray("[ini]\nmodem=@ByteArray(/a)\n") << u"/a"_s << true;
        QTest::newRow("bytes that are no UTF-8 read as replacement characters")
            << QByteArray("[ini]\nmodem=/\xFF\n") << u"/\uFFFD"_s << true;
        // QSettings makes a list of it, which reads as an empty text; it never
        // writes a text so (it quotes the comma), so only a hand edit has it.
        QTest::newRow("an unquoted comma is kept as written, not made a list")
            << QByteArray("[ini]\nmodem=/home/a, b/log\n") << u"/home/a, b/log"_s << false;
    }
    void filesOfEarlierRunsReadAsQSettingsReadsThem() {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        QFETCH(bool, asQt);
        const ConfigHome config;
        QVERIFY(writeBytes(config.file(), file));
        IniSettingsStore store;
        QVERIFY(store.readable());
        QCOMPARE(store.read(u"ini"_s, u"modem"_s, QString()), expected);
        if (asQt) {
            const auto qt = qtSettings(config);
            QCOMPARE(qt->value(u"ini/modem"_s).toString(), expected);
        }
        // A value written keeps every other one, read as before.
        store.write(u"ini"_s, u"telno"_s, u"0120"_s);
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_s, u"modem"_s, QString()), expected);
        QCOMPARE(later.read(u"ini"_s, u"telno"_s, QString()), u"0120"_s);
    }

    // A write reads the file again: what another running copy saved since
    // this one read it is kept.
    void aWriteKeepsWhatAnotherCopySavedMeanwhile() {
        const ConfigHome config;
        IniSettingsStore first;
        IniSettingsStore second;
        second.write(u"ini"_s, u"telno"_s, u"0120"_s);
        first.write(u"ini"_s, u"modem"_s, u"/a"_s);
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_s, u"telno"_s, QString()), u"0120"_s);
        QCOMPARE(later.read(u"ini"_s, u"modem"_s, QString()), u"/a"_s);
    }

    // Writing the value the file holds leaves the file as it is (no rewrite,
    // no flush), and still takes up what another copy saved meanwhile.
    void writingTheValueTheFileHoldsLeavesTheFileAsItIs() {
        const ConfigHome config;
        IniSettingsStore first;
        first.write(u"ini"_s, u"height"_s, u"3870"_s);
        const files::Stamp before = files::stampOf(first.fileName());
        QVERIFY(before.identity.valid);
        IniSettingsStore second;
        first.write(u"ini"_s, u"height"_s, u"3870"_s);
        QCOMPARE(files::stampOf(first.fileName()), before);
        second.write(u"ini"_s, u"telno"_s, u"0120"_s);
        first.write(u"ini"_s, u"height"_s, u"3870"_s);
        QCOMPARE(first.read(u"ini"_s, u"telno"_s, QString()), u"0120"_s);
        // Another text of the same number is another value, and written.
        first.write(u"ini"_s, u"height"_s, u"03870"_s);
        QVERIFY(files::stampOf(first.fileName()) != before);
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_s, u"height"_s, QString()), u"03870"_s);
    }

    // A file that is there but cannot be read whole is never taken for an
    // empty one: the store is unreadable, gives the defaults, and writes
    // nothing over the file, which reads again once the fault is gone.
    void aFileThatCannotBeReadIsNeverWrittenOver_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("afterOpening"); // the fault comes only once the store has read the file
        QTest::newRow("an I/O error on reading") << int(files::Op::Read) << false;
        QTest::newRow("an error on opening") << int(files::Op::Open) << false;
        QTest::newRow("an I/O error on the read before a write") << int(files::Op::Read) << true;
    }
    void aFileThatCannotBeReadIsNeverWrittenOver() {
        QFETCH(int, op);
        QFETCH(bool, afterOpening);
        const ConfigHome config;
        const QByteArray stored = "[ini]\nktype=2\nmodem=/a/b\ntelno=0120\n\n[user]\nstart=20\nverreg=4.0\n";
        QVERIFY(writeBytes(config.file(), stored));
        std::unique_ptr<IniSettingsStore> early;
        if (afterOpening)
            early = std::make_unique<IniSettingsStore>();
        {
            const HookGuard guard(
                [&](files::Op o, const QString& p) { return o == files::Op(op) && p == config.file(); });
            IniSettingsStore store;
            QVERIFY(!store.readable());
            QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"default"_s);
            store.write(u"user"_s, u"verreg"_s, u"9.9"_s);
            // Nothing was lost: the store never read the values it would save.
            QVERIFY(!store.takeSaveFailure());
            if (early) {
                QVERIFY(early->readable());
                early->write(u"user"_s, u"verreg"_s, u"9.9"_s);
                // What it read is still what it reads; the value is lost.
                QCOMPARE(early->read(u"ini"_s, u"modem"_s, QString()), u"/a/b"_s);
                QVERIFY(early->takeSaveFailure());
            }
        }
        QCOMPARE(readBytes(config.file()), stored);
        IniSettingsStore store;
        QVERIFY(store.readable());
        QCOMPARE(store.read(u"ini"_s, u"modem"_s, QString()), u"/a/b"_s);
    }

    // A store that could not read its file tries again at each look, and
    // writes nothing until one finds it readable, even where the file could
    // be read again by then: the values it would save are its callers'
    // defaults, not the user's.
    void aStoreThatCouldNotReadItsFileTriesAgainAndWritesNothingMeanwhile() {
        const ConfigHome config;
        const QByteArray stored = "[ini]\nmodem=/a/b\n\n[user]\nverreg=4.0\n";
        QVERIFY(writeBytes(config.file(), stored));
        bool failing = true;
        const HookGuard guard(
            [&](files::Op o, const QString& p) { return failing && o == files::Op::Read && p == config.file(); });
        IniSettingsStore store;
        QVERIFY(!store.readable());
        QVERIFY(!store.readable());
        failing = false;
        store.write(u"user"_s, u"verreg"_s, u"9.9"_s);
        QCOMPARE(readBytes(config.file()), stored);
        QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"default"_s);
        QVERIFY(!store.takeSaveFailure());
        // The next look finds it: the values are the file's from then on.
        QVERIFY(store.readable());
        QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"/a/b"_s);
        store.write(u"user"_s, u"verreg"_s, u"9.9"_s);
        IniSettingsStore later;
        QCOMPARE(later.read(u"user"_s, u"verreg"_s, QString()), u"9.9"_s);
        QCOMPARE(later.read(u"ini"_s, u"modem"_s, QString()), u"/a/b"_s);
    }

    // Something else at the settings path is unreadable at once, never waited
    // on, and left as it is.
    void anythingButAFileAtThePathIsUnreadable_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO nobody writes") << u"fifo"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a section heading without its bracket, which QSettings calls malformed") << u"malformed"_s;
    }
    void anythingButAFileAtThePathIsUnreadable() {
        QFETCH(QString, kind);
        const ConfigHome config;
        const QByteArray name = QFile::encodeName(config.file());
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(config.file()));
        else
            QVERIFY(writeBytes(config.file(), "[ini\nmodem=/a\n"));
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);
        IniSettingsStore store;
        QVERIFY(!store.readable());
        store.write(u"ini"_s, u"modem"_s, u"/b"_s);
        QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"default"_s);
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        if (kind == u"malformed")
            QCOMPARE(readBytes(config.file()), QByteArray("[ini\nmodem=/a\n"));
    }

    void theFileIsTheOneQSettingsKeeps() {
        IniSettingsStore store;
        QCOMPARE(store.fileName(), QSettings(QSettings::IniFormat, QSettings::UserScope, u"dadu32raz"_s).fileName());
        QCOMPARE(store.fileName(), home.filePath(u"dadu32raz.ini"_s));
    }

    void readingAnAbsentKeyGivesTheDefaultAndWritesNothing() {
        IniSettingsStore store;
        QCOMPARE(store.read(u"user"_s, u"verreg"_s, u"旧"_s), u"旧"_s);
        QCOMPARE(store.read(u"ini"_s, u"height"_s, u"3870"_s), u"3870"_s);
        IniSettingsStore again;
        QCOMPARE(again.read(u"user"_s, u"verreg"_s, u"none"_s), u"none"_s);
    }

    void sectionsAreSeparate() {
        IniSettingsStore store;
        store.write(u"ini"_s, u"start"_s, u"7"_s);
        store.write(u"user"_s, u"start"_s, u"20"_s);
        QCOMPARE(store.read(u"user"_s, u"start"_s, {}), u"20"_s);
        QCOMPARE(store.read(u"ini"_s, u"start"_s, {}), u"7"_s);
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
        QTest::newRow("a decimal text is its value") << u"4500"_s << 4500;
        QTest::newRow("a half rounds to the even neighbour") << u"4500.5"_s << 4500;
        QTest::newRow("a text that is no number reads as 0") << u"abc"_s << 0;
        QTest::newRow("a value past 16 bits gives the default") << u"40000"_s << 3870;
    }
    void numberSettingsReadAsWholeNumbersOrTheirDefault() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        MemorySettingsStore store;
        if (!stored.isNull())
            store.write(u"ini"_s, u"height"_s, stored);
        const int writes = store.writes;
        QCOMPARE(int(readNumberSetting(store, kHeightSetting)), expected);
        QCOMPARE(store.writes, writes);
    }

    void everySettingIsWrittenUnderItsSectionAndKey() {
        MemorySettingsStore store;
        for (const Setting& s : kSettingTable)
            writeSetting(store, s, s.key.toString() + u'!');
        QCOMPARE(store.values.size(), qsizetype(std::size(kSettingTable)));
        QCOMPARE(store.values.value(u"user/start"_s), u"start!"_s);
        QCOMPARE(store.values.value(u"user/verreg"_s), u"verreg!"_s);
        QCOMPARE(store.values.value(u"ini/telno2"_s), u"telno2!"_s);
        writeNumberSetting(store, kGridsetSetting, 2);
        QCOMPARE(store.values.value(u"ini/gridset"_s), u"2"_s);
        QCOMPARE(readSetting(store, kGridsetSetting), u"2"_s);
    }

    // A configuration "directory" that is a plain file: the store cannot
    // read, so it gives the defaults, and the program goes on without making
    // anything in the file's place or changing it.
    void aConfigurationFolderThatIsAFileIsLeftAsItIs() {
        QTemporaryDir locked;
        const QString blocker = locked.filePath(u"file"_s);
        QVERIFY(writeBytes(blocker, "not a folder"));
        qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
        {
            IniSettingsStore store;
            QVERIFY(!store.readable());
            store.write(u"ini"_s, u"modem"_s, u"/a/b"_s);
            QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"default"_s);
        }
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QVERIFY(QFileInfo(blocker).isFile());
        QCOMPARE(readBytes(blocker), QByteArray("not a folder"));
        QCOMPARE(QDir(locked.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"file"_s});
    }

    // A value the file could not take is still the one this run reads, and
    // the file keeps what it had; a later run reads that.
    void aValueThatCannotBeSavedIsStillReadByThisRun() {
        const ConfigHome config;
        const QByteArray stored = "[ini]\nmodem=/old\n";
        QVERIFY(writeBytes(config.file(), stored));
        {
            IniSettingsStore store;
            QVERIFY(!store.takeSaveFailure());
            const HookGuard guard([](files::Op o, const QString&) { return o == files::Op::Rename; });
            store.write(u"ini"_s, u"modem"_s, u"/new"_s);
            store.write(u"ini"_s, u"modem"_s, u"/new"_s);
            QCOMPARE(store.read(u"ini"_s, u"modem"_s, u"default"_s), u"/new"_s);
            // Told once for both tries, for the steps to note.
            QVERIFY(store.takeSaveFailure());
            QVERIFY(!store.takeSaveFailure());
        }
        QCOMPARE(readBytes(config.file()), stored);
        IniSettingsStore later;
        QCOMPARE(later.read(u"ini"_s, u"modem"_s, u"default"_s), u"/old"_s);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
