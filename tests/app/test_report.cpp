// The report mode: the command line, and one run on a prepared home whose files
// and printed JSON are checked afterwards.

#include "app/report.h"
#include "app/startup.h"
#include "billing/money.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/text.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The trailing spaces are part of the value: a history line is made by appending the date straight
// after it, and the same padded text is given to the settings as telno. The other program's line
// is filled with spaces after its x in the same way.
const QString kNumber = u"0120123456                    "_s;

} // namespace

// Tests come in three kinds. Some look at what parseCommandLine returns, some call runReport in
// this process through run or runText, and some start the built program through ProgramHome::run
// to see its exit status, its standard error and the files it leaves. The home is one member
// shared by the tests, and a run changes it: the modem log is archived and deleted, and the
// settings get the version stamp. A test that needs a known state therefore calls prepare first,
// and calls it again for a second first run.
class TestReport : public QObject {
    Q_OBJECT
    ProgramHome home;

    // A fresh home: a modem log with one connection of 30 minutes on 15 April
    // 1997, a history line of 1 hour on 10 April (and `moreHistory`), and an
    // other-program line that strikes nothing; `settings` are added to [ini].
    // `modemSetting` replaces the path of the modem log in the settings. The
    // settings are those of an earlier version: the run is this version's first.
    void prepare(const QStringList& moreHistory = {}, const QString& settings = {}, const QString& modemSetting = {}) {
        // Clearing comes first because an earlier test or an earlier run may have left an archive,
        // a grown history or stamped settings behind.
        home.clear();
        // The log is written under this name even when modemSetting points elsewhere, so a test
        // can have a setting and a file that do not match.
        const QString modem = home.path(u"modemlog.txt"_s);
        // The connection counts from the established line to the disconnecting line, 21:03:15 to
        // 21:33:15, which is 1800 seconds. The dialling at 21:03:12 is not part of it.
        QVERIFY(writeBytes(modem, cp932Lines({
                                      logPrefix(u"04-15-1997 21:03:10"_s) + u"ﾓﾃﾞﾑを初期化中です。"_s,
                                      logPrefix(u"04-15-1997 21:03:12"_s) + u"受信 : ATDT0120123456<cr>"_s,
                                      logPrefix(u"04-15-1997 21:03:15"_s) + u"28800 bps で接続が確立しました。"_s,
                                      logPrefix(u"04-15-1997 21:33:15"_s) + u"切断中です。"_s,
                                  })));
        // Together with the 1800 seconds of the modem log this hour gives the 5400 seconds that
        // most expectations below start from. Lines in moreHistory come after it in the order
        // given.
        QVERIFY(writeBytes(home.history(),
                           cp932Lines(QStringList{kNumber + u"1997.04.10(　) 10:00:00～11:00:00"_s} + moreHistory)));
        const QString other = home.path(u"phone.txt"_s);
        // The 20 minutes here overlap neither connection and are not added to the total, which
        // stays at 5400 seconds.
        QVERIFY(writeBytes(other, cp932Lines({u"x                             1997.04.11(　) 10:00:00～10:20:00"_s})));
        QVERIFY(home.writeSettings({.modem = modemSetting.isEmpty() ? modem : modemSetting,
                                    .phone = other,
                                    .telno = kNumber,
                                    .more = settings,
                                    .thisVersion = false}));
    }

    // Runs a report in this process and returns its parsed JSON, so the arguments must ask for
    // --json. The object is empty when the arguments are no report, when runReport returns
    // anything but 0, or when the output is no JSON object. A failed run then shows up as missing
    // keys in the caller's comparisons.
    QJsonObject run(const QStringList& args) {
        const CommandLine line = parseCommandLine(args);
        if (line.command != Command::Report) {
            qWarning() << "not a report:" << line.error;
            return {};
        }
        QString out;
        if (runReport(line.options, out) != 0)
            return {};
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    // The report's output and exit status, run in this process.
    std::pair<int, QString> runText(const QStringList& args) {
        const CommandLine line = parseCommandLine(args);
        if (line.command != Command::Report) {
            qWarning() << "not a report:" << line.error;
            // The -1 stands for a command line that was refused before runReport was called.
            return {-1, {}};
        }
        QString out;
        const int status = runReport(line.options, out);
        return {status, out};
    }

    // Added to the prepared home, these 10800 seconds make 16200, which is 9000 over the 7200 of
    // the standard plan. It is the usual way here to get a month over its allowance.
    const QString kThreeHours = kNumber + u"1997.04.12(　) 20:00:00～23:00:00"_s;

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. The variables are
    // set in this process so that the runs made by run and runText find their settings and data in
    // the temporary home instead of the user's own folders.
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.config().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.dataRoot().toLocal8Bit());
    }

    // The expected command is kept as an int, so the enum needs no registration as a test data
    // type and a mismatch prints as two numbers.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("command");
        QTest::newRow("no argument starts the windows") << QStringList{} << int(Command::Gui);
        // The parser has to know which of Qt's options take a value: fusion, offscreen and the
        // geometry are accepted here as values, while a stray word such as april below is a usage
        // error. The option -reverse stands alone.
        QTest::newRow("Qt's window options go to Qt")
            << QStringList{u"-style"_s,    u"fusion"_s,      u"-platform"_s, u"offscreen"_s,
                           u"-geometry"_s, u"640x480+0+0"_s, u"-reverse"_s}
            << int(Command::Gui);
        QTest::newRow("a Qt option with its value after an equals sign")
            << QStringList{u"-style=fusion"_s} << int(Command::Gui);
        QTest::newRow("the report alone") << QStringList{u"--report"_s} << int(Command::Report);
        QTest::newRow("the report with a date and a month")
            << QStringList{u"--report"_s, u"--today"_s, u"1997-04-20"_s, u"--month"_s, u"1997-4"_s}
            << int(Command::Report);
        QTest::newRow("values after equals signs")
            << QStringList{u"--report"_s, u"--today=1997-04-20"_s, u"--month=1997-4"_s} << int(Command::Report);
        QTest::newRow("a report form alone is a report") << QStringList{u"--oneline"_s} << int(Command::Report);
        QTest::newRow("a report form with the report")
            << QStringList{u"--report"_s, u"--csv"_s} << int(Command::Report);
        QTest::newRow("help") << QStringList{u"--help"_s} << int(Command::Help);
        QTest::newRow("short help") << QStringList{u"-h"_s} << int(Command::Help);
        QTest::newRow("version") << QStringList{u"--version"_s} << int(Command::Version);
        QTest::newRow("an unknown argument") << QStringList{u"--frobnicate"_s} << int(Command::Usage);
        QTest::newRow("a word that is no option") << QStringList{u"--report"_s, u"april"_s} << int(Command::Usage);
        QTest::newRow("a date that does not exist")
            << QStringList{u"--report"_s, u"--today"_s, u"1997-02-30"_s} << int(Command::Usage);
        QTest::newRow("a date in another form")
            << QStringList{u"--report"_s, u"--today"_s, u"20.4.1997"_s} << int(Command::Usage);
        // Unicode counts full-width digits as digits too, so a check by character class would let
        // them through. The row expects plain 0 to 9.
        QTest::newRow("a date in full-width digits")
            << QStringList{u"--report"_s, u"--today"_s, u"１９９７-04-20"_s} << int(Command::Usage);
        // Number conversion in Qt accepts a leading plus sign, so +4 would read as 4 if the form
        // of the text were not checked as well.
        QTest::newRow("a date with a signed month")
            << QStringList{u"--report"_s, u"--today"_s, u"1997-+4-20"_s} << int(Command::Usage);
        QTest::newRow("a date with a five-digit year")
            << QStringList{u"--report"_s, u"--today"_s, u"19970-04-20"_s} << int(Command::Usage);
        QTest::newRow("a month given as a whole date")
            << QStringList{u"--report"_s, u"--month"_s, u"1997-04-20"_s} << int(Command::Usage);
        // The value begins with a dash like an option. Whether it is taken as a malformed month or
        // as a missing one, the answer must be a usage error.
        QTest::newRow("a month without its year")
            << QStringList{u"--report"_s, u"--month"_s, u"-4"_s} << int(Command::Usage);
        QTest::newRow("a thirteenth month")
            << QStringList{u"--report"_s, u"--month"_s, u"1997-13"_s} << int(Command::Usage);
        // An empty value after the equals sign is another case than no value at all, which a later
        // row covers with --month as the last argument. Both are refused.
        QTest::newRow("an empty month after an equals sign")
            << QStringList{u"--report"_s, u"--month="_s} << int(Command::Usage);
        QTest::newRow("a month without its value") << QStringList{u"--report"_s, u"--month"_s} << int(Command::Usage);
        QTest::newRow("a month without the report") << QStringList{u"--month"_s, u"1997-4"_s} << int(Command::Usage);
        QTest::newRow("two report forms") << QStringList{u"--json"_s, u"--csv"_s} << int(Command::Usage);
        // The same -style pair without a report starts the windows. Beside a report it is refused
        // instead of being ignored.
        QTest::newRow("a window option with the report")
            << QStringList{u"--report"_s, u"-style"_s, u"fusion"_s} << int(Command::Usage);
        // The follow forms.
        QTest::newRow("the one line followed") << QStringList{u"--oneline"_s, u"--follow"_s} << int(Command::Follow);
        QTest::newRow("JSON Lines with the warnings")
            << QStringList{u"--json"_s, u"--follow"_s, u"--notify"_s} << int(Command::Follow);
        // The warnings are enough to follow for, so no print form is needed with --notify. A later
        // row shows that --follow with neither is refused.
        QTest::newRow("only the warnings") << QStringList{u"--follow"_s, u"--notify"_s} << int(Command::Follow);
        QTest::newRow("a fixed day followed")
            << QStringList{u"--oneline"_s, u"--follow"_s, u"--today=1997-04-20"_s} << int(Command::Follow);
        QTest::newRow("the day table cannot be followed")
            << QStringList{u"--csv"_s, u"--follow"_s} << int(Command::Usage);
        QTest::newRow("the whole report cannot be followed")
            << QStringList{u"--report"_s, u"--follow"_s} << int(Command::Usage);
        QTest::newRow("the alert cannot be followed")
            << QStringList{u"--alert"_s, u"--follow"_s} << int(Command::Usage);
        QTest::newRow("follow alone prints nothing and warns of nothing")
            << QStringList{u"--follow"_s} << int(Command::Usage);
        QTest::newRow("notify without follow") << QStringList{u"--oneline"_s, u"--notify"_s} << int(Command::Usage);
        QTest::newRow("a window option with follow")
            << QStringList{u"--oneline"_s, u"--follow"_s, u"-style=fusion"_s} << int(Command::Usage);
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, command);
        const CommandLine line = parseCommandLine(args);
        QCOMPARE(int(line.command), command);
        // An error text and the Usage command go together: each usage error explains itself, and a
        // command line that was accepted carries no text.
        QCOMPARE(line.error.isEmpty(), command != int(Command::Usage));
        // The text must fit on one line, since the program is expected to print a single line on
        // standard error for a bad argument.
        QVERIFY(!line.error.contains(u'\n'));
    }

    // A form such as --json selects its format with or without --report beside it, and --report
    // alone means the text form.
    void theFormsAreTold_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("format");
        QTest::newRow("text") << QStringList{u"--report"_s} << int(ReportFormat::Text);
        QTest::newRow("json") << QStringList{u"--json"_s} << int(ReportFormat::Json);
        QTest::newRow("one line") << QStringList{u"--report"_s, u"--oneline"_s} << int(ReportFormat::Oneline);
        QTest::newRow("csv") << QStringList{u"--csv"_s} << int(ReportFormat::Csv);
        QTest::newRow("alert") << QStringList{u"--alert"_s} << int(ReportFormat::Alert);
    }
    void theFormsAreTold() {
        QFETCH(QStringList, args);
        QFETCH(int, format);
        QCOMPARE(int(parseCommandLine(args).options.format), format);
    }

    // The month's text reaches the caption unchanged, as 04 or as 4, so the parser must hand on
    // the typed characters and not a number. The year 0997 would lose its zero if it were
    // converted and printed again.
    void theMonthIsPassedAsTyped_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("value after a space") << QStringList{u"--report"_s, u"--month"_s, u"0997-4"_s};
        QTest::newRow("value after an equals sign") << QStringList{u"--report"_s, u"--month=0997-4"_s};
    }
    void theMonthIsPassedAsTyped() {
        QFETCH(QStringList, args);
        const CommandLine line = parseCommandLine(args);
        QCOMPARE(line.command, Command::Report);
        // Year and month are dereferenced without a check, so an accepted --month has to set both.
        QCOMPARE(*line.options.year, u"0997"_s);
        QCOMPARE(*line.options.month, u"4"_s);
    }

    // The flags tell the window mode that a platform or a display was named on the command line.
    // Another Qt option, such as -style, must leave platformSet false.
    void theWindowModeSeesAPlatformOrDisplayOption() {
        QVERIFY(parseCommandLine({u"-platform"_s, u"xcb"_s}).platformSet);
        QVERIFY(parseCommandLine({u"-display"_s, u":1"_s}).displaySet);
        QVERIFY(!parseCommandLine({u"-style"_s, u"fusion"_s}).platformSet);
    }

    // Follows one run from the modem log to the bill: the log's connection is moved into the
    // history, both connections are counted, and the estimate is made from the result.
    void aFullRunReadsArchivesAndBills() {
        prepare();
        const QJsonObject o =
            run({u"--report"_s, u"--json"_s, u"--today"_s, u"1997-04-20"_s, u"--month"_s, u"1997-04"_s});
        QCOMPARE(o[u"caption"_s].toString(), u"Dozu32 For msn [1997年 04月分]"_s);
        QCOMPARE(o[u"period"_s][u"nextmonth"_s].toInt(), 5);
        const QJsonArray totals = o[u"daytotal"_s].toArray();
        // The index is the day of the month, which is why 31 possible days need 32 entries: the
        // connection of the 15th is at 15 and that of the 10th at 10.
        QCOMPARE(totals.size(), 32);
        QCOMPARE(totals[15].toDouble(), 1800.0);
        QCOMPARE(totals[10].toDouble(), 3600.0);
        QCOMPARE(o[u"list1"_s].toArray()[0].toString(), u"合計時間   1時間30分00秒"_s);
        // The prepared settings name no plan, and list2 shows the amount of plan 1. Both plans are
        // worked out in any case, and the other one is read under plans.
        QCOMPARE(o[u"list2"_s].toArray().last().toString(), u"合計料金   $12.00"_s);
        QCOMPARE(o[u"plans"_s][u"2"_s][u"list2"_s].toArray().last().toString(), u"合計料金   $45.00"_s);
        QCOMPARE(o[u"grid"_s].toArray().size(), 32);
        // A first run: the version check spoke, and its words are in the report.
        const QJsonArray messages = o[u"messages"_s].toArray();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].toString().endsWith(u"Ver旧 ==> Ver"_s + buildVersion()));
        // The modem log was archived and deleted, its connection is in the history once.
        QVERIFY(!QFile::exists(home.path(u"modemlog.txt"_s)));
        QVERIFY(readBytes(home.archive()).contains("ATDT0120123456<cr>\r\n"));
        const QByteArray history = readBytes(home.history());
        QCOMPARE(history.count("1997.04.15"), 1);
        // With today inside the period: 1.5 hours in 20 of 30 days forecasts 2.25 hours.
        QCOMPARE(o[u"estimate"_s][u"seconds"_s].toDouble(), 8100.0);
        // The forecast of 8100 seconds is 5400 * 30 / 20. It passes the 7200 of the allowance by
        // 900 seconds, a quarter of an hour at $5 an hour, so $12.00 becomes $13.25.
        QCOMPARE(o[u"estimate"_s][u"charge"_s].toDouble(), 12.0 + 0.25 * 5);
        QCOMPARE(o[u"estimate"_s][u"charge_cents"_s].toInteger(), 1325);
    }

    // The version check's stamps that the settings file cannot take: the
    // figures are printed, and the status says a file step failed.
    void aSettingsSaveThatFailsFailsTheReport() {
        prepare();
        const QByteArray before = readBytes(home.settingsFile());
        // The hook answers true for the one step that is to fail, the rename of the settings file.
        // Other file steps go through, so the report still reads its data and prints its line.
        const HookGuard guard(
            [&](files::Op o, const QString& p) { return o == files::Op::Rename && p == home.settingsFile(); });
        const auto [status, out] = runText({u"--oneline"_s, u"--today"_s, u"1997-04-20"_s});
        QCOMPARE(status, kFailedStatus);
        QVERIFY(out.contains(u"1時間30分00秒"_s));
        // The old settings must survive byte for byte: a failed save may not leave a half-written
        // file.
        QCOMPARE(readBytes(home.settingsFile()), before);
    }

    // The numbers are read from the same tariff as the lists: each one must
    // give back the list's own text.
    void theNumbersAreTheListsAmounts_data() {
        QTest::addColumn<QStringList>("moreHistory");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QList<qint64>>("expected"); // plan, total, allowance, left, over, cents 1, cents 2
        // The total is 3600 + 1800 = 5400 seconds, and 7200 - 5400 leaves 1800.
        QTest::newRow("time left under the standard plan")
            << QStringList{} << QString() << u"1997-4"_s << QList<qint64>{1, 5400, 7200, 1800, 0, 1200, 4500};
        // The total is 5400 + 10800 = 16200 seconds, 9000 over. That is 2.5 hours at $5, so plan 1
        // costs 12.00 + 12.50 = 24.50, while plan 2 stays at its 45.00.
        QTest::newRow("three hours over under the standard plan, the value plan still within its 20 hours")
            << QStringList{kNumber + u"1997.04.12(　) 20:00:00～23:00:00"_s} << QString() << u"1997-4"_s
            << QList<qint64>{1, 16200, 7200, 0, 9000, 2450, 4500};
        // The allowance is now 20 hours, 72000 seconds, and 66600 are left. The charges are those
        // of the first row, because both plans are charged whichever one is set.
        QTest::newRow("the value plan in the settings")
            << QStringList{} << u"ktype=2\n"_s << u"1997-4"_s << QList<qint64>{2, 5400, 72000, 66600, 0, 1200, 4500};
        // A hand-edited plan that names neither is charged as the value
        // plan, and "plan" says so: it names a key of charge_cents.
        for (const QString& ktype : {u"0"_s, u"3"_s, u"-1"_s, u"value"_s})
            QTest::addRow("a hand-edited ktype=%s is charged and named as the value plan", qPrintable(ktype))
                << QStringList{} << u"ktype="_s + ktype + u"\n"_s << u"1997-4"_s
                << QList<qint64>{2, 5400, 72000, 66600, 0, 1200, 4500};
        // The seconds are 86399 + 5400 + 5400 = 97199, with the connection past midnight counted
        // as an hour and a half. Plan 2 is 25199 over, just under 7 hours, so 45.00 + 34.9986 is
        // expected as 80.00. Plan 1 is 89999 over, just under 25 hours, and comes to 137.00.
        QTest::newRow("the value plan over its 20 hours, a connection past midnight")
            << QStringList{kNumber + u"1997.04.01(　) 00:00:00～23:59:59"_s,
                           kNumber + u"1997.04.02(　) 23:00:00～00:30:00"_s}
            << u"ktype=2\n"_s << u"1997-4"_s << QList<qint64>{2, 97199, 72000, 0, 25199, 13700, 8000};
        // Here left_seconds is not allowance_seconds minus total_seconds: the allowance is given
        // as 7200 and the time left as 72000. A reader of the JSON must not work out one from the
        // other.
        QTest::newRow("December 1996 under the value plan: time left against 20 hours, charged as standard")
            << QStringList{} << u"ktype=2\n"_s << u"1996-12"_s << QList<qint64>{2, 0, 7200, 72000, 0, 1200, 1200};
        // The connection lasts 2 hours, 1 minute and 30 seconds, 7290 seconds, which is 90 over.
        // The prepared connections are from April 1997 and do not count in this month.
        QTest::newRow("March 1996 and earlier: the old tariff for both plans")
            << QStringList{kNumber + u"1996.03.05(　) 10:00:00～12:01:30"_s} << QString() << u"1996-3"_s
            << QList<qint64>{1, 7290, 7200, 0, 90, 1875, 1875};
    }
    void theNumbersAreTheListsAmounts() {
        QFETCH(QStringList, moreHistory);
        QFETCH(QString, settings);
        QFETCH(QString, month);
        QFETCH(QList<qint64>, expected);
        prepare(moreHistory, settings);
        // This date lies in none of the months of the rows, so the figures are those of a closed
        // period.
        const QJsonObject o = run({u"--report"_s, u"--json"_s, u"--today"_s, u"1998-01-10"_s, u"--month"_s, month});
        // The order must match the expected column, and the checks below pick values by position:
        // 0 is the plan, 1 the total, 3 the time left and 4 the time over.
        const QList<qint64> got{o[u"plan"_s].toInteger(),
                                o[u"total_seconds"_s].toInteger(),
                                o[u"allowance_seconds"_s].toInteger(),
                                o[u"left_seconds"_s].toInteger(),
                                o[u"over_seconds"_s].toInteger(),
                                o[u"charge_cents"_s][u"1"_s].toInteger(),
                                o[u"charge_cents"_s][u"2"_s].toInteger()};
        QCOMPARE(got, expected);
        // The layout's version, raised whenever a key changes its meaning.
        QCOMPARE(o[u"jsonversion"_s].toVariant().typeId(), QMetaType::LongLong);
        QCOMPARE(o[u"jsonversion"_s].toInteger(), 1);
        // Integers in the text itself, not numbers that happen to be whole.
        QVERIFY(o[u"total_seconds"_s].toVariant().typeId() == QMetaType::LongLong);

        const QJsonArray list1 = o[u"list1"_s].toArray();
        QCOMPARE(list1[0].toString(), u"合計時間   "_s + durtext(fixedSeconds(got[1])));
        // The second line of list1 has two wordings. The one for time over appears when at least
        // one second is over; a month exactly at its allowance takes the other wording, with
        // nothing left.
        if (got[4] > 0)
            QCOMPARE(list1[1].toString(), u"ｵｰﾊﾞ時間   "_s + durtext(fixedSeconds(got[4])));
        else
            QCOMPARE(list1[1].toString(), u"残り時間   "_s + durtext(fixedSeconds(got[3])));
        for (const QString& plan : {u"1"_s, u"2"_s}) {
            const QString charged = o[u"plans"_s][plan][u"list2"_s].toArray().last().toString();
            // Multiplying by kCent turns the cents back into the unit that moneyText takes. The
            // texts can be equal only if the number in cents carries the same rounded amount as
            // the list.
            QCOMPARE(charged, u"合計料金   $"_s + moneyText(o[u"charge_cents"_s][plan].toInteger() * kCent));
        }
        // The lists of the window are those of the plan in the settings.
        QCOMPARE(o[u"list2"_s], o[u"plans"_s][QString::number(got[0])][u"list2"_s]);
    }

    // A period begins on its start day and ends the day before the next one begins, so start day
    // 15 in April gives 15 April to 14 May.
    void theDatesOfThePeriod_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("start day 1 is the calendar month")
            << u"1"_s << u"1997-4"_s << u"1997-04-01"_s << u"1997-04-30"_s;
        QTest::newRow("start day 15 runs into the next month")
            << u"15"_s << u"1997-04"_s << u"1997-04-15"_s << u"1997-05-14"_s;
        QTest::newRow("December runs into January of the next year")
            << u"20"_s << u"1997-12"_s << u"1997-12-20"_s << u"1998-01-19"_s;
        // April has no 31st, so the period begins on 1 May. The next one begins on 31 May, which
        // makes 30 May the last day of this one.
        QTest::newRow("start day 31 after a 30-day month begins on the 1st after it")
            << u"31"_s << u"1997-4"_s << u"1997-05-01"_s << u"1997-05-30"_s;
    }
    void theDatesOfThePeriod() {
        QFETCH(QString, start);
        QFETCH(QString, month);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The added text opens a section of its own, because the start day is read from [user].
        // Keys added without a heading, such as ktype, fall under [ini].
        prepare({}, u"[user]\nstart="_s + start + u"\n"_s);
        const QJsonObject o = run({u"--report"_s, u"--json"_s, u"--today"_s, u"1999-01-01"_s, u"--month"_s, month});
        QCOMPARE(o[u"period"_s][u"first"_s].toString(), first);
        QCOMPARE(o[u"period"_s][u"last"_s].toString(), last);
    }

    // A set modem log path that leads to no file is said in the notes; the
    // messages stay those of the windows (here only the first run's notice).
    void aModemLogThatIsNotThereIsNoted_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        // A note is one of these beginnings followed by the path exactly as the settings give it,
        // and the test joins the two.
        QTest::newRow("missing") << u"modemlog.txt"_s
                                 << u"no modem log (nothing new since it was archived, or a wrong path): "_s;
        QTest::newRow("a directory") << u"dir"_s << u"the modem log is a directory: "_s;
        QTest::newRow("in a folder that does not exist")
            << u"nowhere/modemlog.txt"_s << u"the modem log's folder does not exist: "_s;
    }
    void aModemLogThatIsNotThereIsNoted() {
        QFETCH(QString, path);
        QFETCH(QString, note);
        prepare({}, {}, home.path(path));
        // The same scene serves all three rows: the log is gone and a folder named dir exists,
        // while nowhere is not created. The path in the settings decides which case is met.
        QVERIFY(QFile::remove(home.path(u"modemlog.txt"_s)));
        QVERIFY(QDir().mkdir(home.path(u"dir"_s)));
        const QJsonObject o = run({u"--report"_s, u"--json"_s, u"--today"_s, u"1997-04-20"_s});
        QCOMPARE(o[u"notes"_s].toArray(), QJsonArray{note + home.path(path)});
        QCOMPARE(o[u"messages"_s].toArray().size(), 1);
        // Only the hour from the history is left; the run goes on without the log instead of
        // failing.
        QCOMPARE(o[u"total_seconds"_s].toInteger(), 3600);
        // A log that was there and read leaves no note behind.
        prepare();
        // No --today is given, so the figures depend on the day of the run. Only the notes are
        // compared.
        QCOMPARE(run({u"--report"_s, u"--json"_s})[u"notes"_s].toArray(), QJsonArray());
    }

    // A log a run took aside and did not finish is said in the notes, and
    // this run finishes it: the road's record names it even after the setting
    // moved to another log, and one no record names is found beside the log.
    void aLogTakenAsideIsNamedInTheNotes_data() {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("setting");
        QTest::newRow("the record names it, the setting has moved on") << true << u"new.txt"_s;
        QTest::newRow("no record names it, it lies beside the setting's log") << false << u"modemlog.txt"_s;
    }
    void aLogTakenAsideIsNamedInTheNotes() {
        QFETCH(bool, recorded);
        QFETCH(QString, setting);
        prepare({}, {}, home.path(setting));
        // Renaming the log by hand sets up what an interrupted run leaves: the file lies under its
        // taken name and nothing has been read from it.
        const QString taken = takenPath(home.path(u"modemlog.txt"_s));
        QVERIFY(QFile::rename(home.path(u"modemlog.txt"_s), taken));
        if (recorded) {
            RoadRecord record;
            record.log = taken;
            // The identity is read from the file under its new name, so this has to follow the
            // rename. The record then holds both where the log lies and which file it is.
            record.identity = files::identityOf(taken);
            QVERIFY(files::replaceLines(home.file(kProgressFileName), roadRecordLines(record)));
        }
        const QJsonObject o = run({u"--report"_s, u"--json"_s, u"--today"_s, u"1997-04-20"_s});
        // The list holds this one note. No file lies at the path in the settings in either row,
        // yet the missing log is not reported as well.
        QCOMPARE(o[u"notes"_s].toArray(), QJsonArray{u"a modem log taken aside waits to be finished: "_s + taken});
        // The 1800 seconds come from the log that was taken aside, which proves that this run read
        // it to the end and added it to the history.
        QCOMPARE(o[u"total_seconds"_s].toInteger(), 3600 + 1800);
    }

    void oneLineSaysPeriodTotalLeftOrOverAndCharge_data() {
        QTest::addColumn<QStringList>("moreHistory");
        QTest::addColumn<QString>("line");
        QTest::newRow("within the allowance")
            << QStringList{} << u"1997-04-01..1997-04-30 合計 1時間30分00秒 残り 30分00秒 $12.00\n"_s;
        // The total is 4 hours 30 minutes against 2 hours, so 2 hours 30 minutes are over and cost
        // 12.50 on top of 12.00.
        QTest::newRow("over the allowance")
            << QStringList{kThreeHours} << u"1997-04-01..1997-04-30 合計 4時間30分00秒 ｵｰﾊﾞ 2時間30分00秒 $24.50\n"_s;
    }
    void oneLineSaysPeriodTotalLeftOrOverAndCharge() {
        QFETCH(QStringList, moreHistory);
        QFETCH(QString, line);
        prepare(moreHistory);
        // Without --month the report takes the period that holds today, here the whole of April.
        // The line feed at the end belongs to the output.
        QCOMPARE(runText({u"--oneline"_s, u"--today"_s, u"1997-04-20"_s}), std::pair(0, line));
    }

    void theAlertIsSilentWithinAndSpeaksOver() {
        prepare();
        QCOMPARE(runText({u"--alert"_s, u"--today"_s, u"1997-04-20"_s}), std::pair(0, QString()));
        prepare({kThreeHours});
        const auto [status, out] = runText({u"--alert"_s, u"--today"_s, u"1997-04-20"_s});
        QCOMPARE(status, 1);
        // The alert speaks with the same line as --oneline. The second run works on a home whose
        // log is already archived, and it must still reach the same figures from the history.
        QCOMPARE(out, runText({u"--oneline"_s, u"--today"_s, u"1997-04-20"_s}).second);
        // Exactly at the allowance is not over.
        prepare({kNumber + u"1997.04.12(　) 20:00:00～20:30:00"_s});
        QCOMPARE(runText({u"--alert"_s, u"--today"_s, u"1997-04-20"_s}), std::pair(0, QString()));
    }

    // The rows run through the period in its order, each day once, and add up
    // to the total the lists show.
    void theCsvRowsAddUpToTheTotal_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("days");
        QTest::newRow("the calendar month") << u"1"_s << u"1997-04-01"_s << 30;
        QTest::newRow("a period into the next month") << u"12"_s << u"1997-04-12"_s << 30;
    }
    void theCsvRowsAddUpToTheTotal() {
        QFETCH(QString, start);
        QFETCH(QString, first);
        QFETCH(int, days);
        // The extra lines probe the edges: one connection crosses midnight at the end of April,
        // where the first row's period ends, and one in May belongs to the second row's period
        // alone. The line for May stands before the one for April, so the rows cannot simply
        // follow the order of the history.
        prepare({kThreeHours, kNumber + u"1997.05.03(　) 08:00:00～08:00:41"_s,
                 kNumber + u"1997.04.30(　) 23:59:00～00:01:00"_s},
                u"[user]\nstart="_s + start + u"\n"_s);
        const QStringList args{u"--report"_s, u"--today"_s, u"1997-04-20"_s, u"--month"_s, u"1997-04"_s};
        const auto [status, csv] = runText(args + QStringList{u"--csv"_s});
        QCOMPARE(status, 0);
        QStringList rows = csv.split(u'\n');
        // The text ends with a line feed, so splitting leaves an empty last piece. Taking it off
        // checks the ending and keeps it out of the rows.
        QCOMPARE(rows.takeLast(), QString());
        QCOMPARE(rows.takeFirst(), u"date,seconds,running_seconds"_s);
        QCOMPARE(rows.size(), days);
        QDate expected = QDate::fromString(first, Qt::ISODate);
        qint64 sum = 0;
        for (const QString& row : rows) {
            const QStringList cells = row.split(u',');
            QCOMPARE(cells.size(), 3);
            // The expected date moves on by one day per row, so a missing, doubled or misplaced
            // day fails at the first row it touches. Days without a connection need their row too.
            QCOMPARE(cells[0], expected.toString(Qt::ISODate));
            sum += cells[1].toLongLong();
            QCOMPARE(cells[2].toLongLong(), sum);
            expected = expected.addDays(1);
        }
        // The JSON comes from a second run on the same home. The first run has moved the modem log
        // into the history, and the total must not change through that.
        const QJsonObject o = run(args + QStringList{u"--json"_s});
        QCOMPARE(sum, o[u"total_seconds"_s].toInteger());
        QCOMPARE(rows.last().split(u',').last(), QString::number(sum));
        QCOMPARE(o[u"list1"_s][0].toString(), u"合計時間   "_s + durtext(fixedSeconds(sum)));
    }

    // A start day of 0, 32, -1 or a word must give the report of start day 1. The rows use the 1st
    // of a month because there a wrong start day could put today into another period, and 20 April
    // because the estimate depends on the length of the period.
    void aStartDayOutsideTheMonthIsDayOneEverywhere_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("args");
        const QStringList onTheFirst{u"--today"_s, u"1997-05-01"_s};
        const QStringList april{u"--today"_s, u"1997-04-20"_s, u"--month"_s, u"1997-04"_s};
        QTest::newRow("start 0, on the 1st of a month") << u"0"_s << onTheFirst;
        QTest::newRow("start 0, estimate in April") << u"0"_s << april;
        QTest::newRow("start 32, on the 1st of a month") << u"32"_s << onTheFirst;
        QTest::newRow("start 32, estimate in April") << u"32"_s << april;
        QTest::newRow("start -1, on the 1st of a month") << u"-1"_s << onTheFirst;
        QTest::newRow("start -1, estimate in April") << u"-1"_s << april;
        QTest::newRow("a start that is no number, on the 1st of a month") << u"abc"_s << onTheFirst;
    }
    void aStartDayOutsideTheMonthIsDayOneEverywhere() {
        QFETCH(QString, start);
        QFETCH(QStringList, args);
        const QStringList command = QStringList{u"--report"_s, u"--json"_s} + args;
        prepare({}, u"[user]\nstart=1\n"_s);
        const QJsonObject dayOne = run(command);
        // Two failed runs would both return an empty object and compare as equal, so the reference
        // run has to be known to have worked.
        QVERIFY(!dayOne.isEmpty());
        prepare({}, u"[user]\nstart="_s + start + u"\n"_s);
        const QJsonObject odd = run(command);
        // Caption, period, totals, lists, table and estimate: all those of day 1.
        QCOMPARE(odd, dayOne);
    }

    void aPeriodThatDoesNotHoldTodayHasNoEstimate() {
        prepare();
        const QJsonObject o =
            run({u"--report"_s, u"--json"_s, u"--today"_s, u"1998-01-10"_s, u"--month"_s, u"1997-4"_s});
        // The month was typed as 4 and the caption shows it without a zero; the full run above
        // typed 04 and gets 04.
        QCOMPARE(o[u"caption"_s].toString(), u"Dozu32 For msn [1997年 4月分]"_s);
        QVERIFY(o[u"estimate"_s].isNull());
    }

    void aBadArgumentExitsWithTwoAndTouchesNoFile_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("an unknown argument") << QStringList{u"--frobnicate"_s};
        QTest::newRow("a malformed date") << QStringList{u"--report"_s, u"--today"_s, u"yesterday"_s};
        QTest::newRow("a malformed month") << QStringList{u"--report"_s, u"--month"_s, u"April"_s};
        QTest::newRow("a malformed month after an equals sign") << QStringList{u"--report"_s, u"--month=1997-0"_s};
        QTest::newRow("a month without the report") << QStringList{u"--month=1997-4"_s};
        QTest::newRow("two report forms") << QStringList{u"--oneline"_s, u"--alert"_s};
        QTest::newRow("a window option with a report form") << QStringList{u"--csv"_s, u"-platform"_s, u"xcb"_s};
    }
    void aBadArgumentExitsWithTwoAndTouchesNoFile() {
        QFETCH(QStringList, args);
        // The home starts with nothing in it, so whatever entries lists afterwards was made by the
        // program. The built program is started because the exit status and the standard error are
        // the subject here.
        const ProgramHome empty(false);
        const ProgramRun p = empty.run(args);
        QCOMPARE(p.status, 2);
        QCOMPARE(p.errors.count('\n'), qsizetype(1));
        QVERIFY(p.output.isEmpty());
        QCOMPARE(empty.entries(), QStringList());
    }

    // Both programs of the package answer as the GNU coding standards ask:
    // the name and version on the first line, the copyright and the licence
    // under it; --help ends with where to report problems.
    void versionAndHelpPrintAndExitWithZero_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        const QString writer = QString::fromUtf8(DOZU_MODEMLOG_BINARY);
        QTest::newRow("dozu32 --version") << programBinary() << u"--version"_s;
        QTest::newRow("dozu32 -v") << programBinary() << u"-v"_s;
        QTest::newRow("dozu32-modemlog --version") << writer << u"--version"_s;
        QTest::newRow("dozu32 --help") << programBinary() << u"--help"_s;
        QTest::newRow("dozu32-modemlog --help") << writer << u"--help"_s;
    }
    void versionAndHelpPrintAndExitWithZero() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        const ProgramHome empty(false);
        // The launcher is the program to start, which lets the same test run the second program of
        // the package.
        const ProgramRun run = empty.run({option}, {.launcher = program});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errors, QByteArray());
        // Neither answer touches a file.
        QCOMPARE(empty.entries(), QStringList());
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n');
        QCOMPARE(lines.last(), QString());
        if (option != u"--help"_s) {
            // Five lines are printed; the sixth piece is the empty one after the last line feed.
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines[0], QFileInfo(program).fileName() + u" (Dozu32 For msn) "_s + buildVersion());
            QCOMPARE(lines[1], u"Copyright (C) 2026 The Dozu32 For msn developers"_s);
            QCOMPARE(lines[2], u"License MIT: <https://opensource.org/licenses/MIT>"_s);
            return;
        }
        QVERIFY(lines.size() > 4);
        // Counted from the end, the last piece is empty, the one before it is the home page and
        // the third from the end tells where to report problems.
        QVERIFY2(lines[lines.size() - 3].startsWith(u"Report bugs to: <https://"_s), run.output.constData());
        QVERIFY2(lines[lines.size() - 2].startsWith(u"Dozu32 For msn home page: <https://"_s), run.output.constData());
        // The list of options below belongs to dozu32 alone; the other program has its own.
        if (program != programBinary())
            return;
        // Every option the parser knows, and none of Qt's, which only pass through.
        for (const char* o : {"--report", "--json", "--oneline", "--csv", "--alert", "--today <date>",
                              "--month <year-month>", "--version"})
            QVERIFY2(run.output.contains(o), o);
        QVERIFY(!run.output.contains("-platform <"));
    }

    // A relative XDG folder is invalid and ignored: the folders under HOME
    // are used, and nothing is made in the working folder.
    void aRelativeXdgFolderIsIgnored_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("total"); // of the one line
        // Settings from HOME name no modem log; a history there holds nothing
        // yet, but the modem log the settings name is read into it.
        QTest::newRow("a relative XDG_CONFIG_HOME") << u"rel-config"_s << home.dataRoot() << u"0秒"_s;
        // The settings are found and name the modem log, but the history under HOME is new. The
        // total is the half hour from the log, without the hour in the prepared history.
        QTest::newRow("a relative XDG_DATA_HOME") << home.config() << u"rel-data"_s << u"30分00秒"_s;
        QTest::newRow("both relative, one with ./") << u"./rel-config"_s << u"rel-data"_s << u"0秒"_s;
        // Expanding a tilde is the work of a shell. In a variable set directly the value does not
        // begin with a slash, so it is a relative path like the others.
        QTest::newRow("a tilde is no home") << u"~/config"_s << u"~/data"_s << u"0秒"_s;
        QTest::newRow("both absolute, as a check") << home.config() << home.dataRoot() << u"1時間30分00秒"_s;
    }
    void aRelativeXdgFolderIsIgnored() {
        QFETCH(QString, config);
        QFETCH(QString, data);
        QFETCH(QString, total);
        prepare();
        // HOME gets a folder of its own inside the test's home, so files made through it can be
        // told apart from those in the prepared folders.
        const QString user = home.path(u"user"_s);
        const ProgramRun run =
            home.run({u"--oneline"_s, u"--today=1997-04-20"_s},
                     {.set = {{u"HOME"_s, user}, {u"XDG_CONFIG_HOME"_s, config}, {u"XDG_DATA_HOME"_s, data}}});
        QVERIFY2(run.status == 0, run.errors.constData());
        // The program ran in the home: no folder named by a relative value is there.
        for (const QString& name : {u"rel-config"_s, u"rel-data"_s, u"~"_s})
            QVERIFY2(!QFileInfo::exists(home.path(name)), qPrintable(name));
        // A value that does not begin with a slash must be replaced by the folder under HOME.
        // Settings and data are judged separately, and with an absolute value nothing may appear
        // under HOME.
        const bool configMoved = !config.startsWith(u'/');
        const bool dataMoved = !data.startsWith(u'/');
        QCOMPARE(QFileInfo::exists(user + u"/.config/dadu32raz.ini"_s), configMoved);
        QCOMPARE(QFileInfo::exists(user + u"/.local/share/dozu32"_s), dataMoved);
        // The total is matched with the word before it and the space after it. Otherwise 30分00秒
        // would also be found inside 1時間30分00秒, and 0秒 inside either.
        QVERIFY2(run.output.contains(u" 合計 "_s.toUtf8() + total.toUtf8() + ' '), run.output.constData());
    }

    // As cron sees it: the status is the program's, the note goes to standard
    // error in the report and is held back by the alert.
    void theProgramExitsWithTheAlertsStatus() {
        prepare({kThreeHours});
        // Removing the log gives the run something to note. The history alone holds 4 hours, which
        // is still over the 2 hours of the allowance.
        QVERIFY(QFile::remove(home.path(u"modemlog.txt"_s)));
        const ProgramRun alert = home.run({u"--alert"_s, u"--today=1997-04-20"_s});
        QCOMPARE(alert.status, 1);
        QVERIFY(alert.output.startsWith("1997-04-01..1997-04-30 "));
        QVERIFY(!alert.errors.contains("modem log"));
        // The alert run before this one has already made the version update, so its notice cannot
        // appear here and the note on the log is the one line on standard error.
        const ProgramRun report = home.run({u"--report"_s, u"--today=1997-04-20"_s});
        QCOMPARE(report.status, 0);
        QVERIFY(report.errors.startsWith("dozu32: no modem log"));
        QCOMPARE(report.errors.count('\n'), qsizetype(1));
        // The first run of a new version within the allowance says nothing
        // either: its update notice goes to the system log, not to cron's mail.
        prepare();
        const ProgramRun within = home.run({u"--alert"_s, u"--today=1997-04-20"_s});
        QCOMPARE(within.status, 0);
        QCOMPARE(within.output, QByteArray());
        QCOMPARE(within.errors, QByteArray());
        // The update was made all the same: the next report has no notice.
        const ProgramRun after = home.run({u"--json"_s, u"--today=1997-04-20"_s});
        QCOMPARE(after.status, 0);
        QCOMPARE(QJsonDocument::fromJson(after.output)[u"messages"_s].toArray(), QJsonArray());
        // Elsewhere the notice is still said on standard error.
        prepare();
        QVERIFY(
            home.run({u"--oneline"_s, u"--today=1997-04-20"_s}).errors.startsWith("旧バージョンからの更新を行います"));
    }

    // A lock that cannot be made stops the run as another copy would (status
    // 3, nothing read or changed), but the line says why and names the lock.
    void aLockThatCannotBeMadeNamesItsCause_data() {
        // The refusal and the error number are what lockRefusedMessage needs to build the expected
        // line, so each row fixes the cause the program has to find.
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("error");
        QTest::newRow("a program folder the user may not write")
            << u"read-only"_s << int(files::LockRefusal::NotWritable) << EACCES;
        QTest::newRow("a folder at the lock's place") << u"folder"_s << int(files::LockRefusal::Folder) << EISDIR;
        QTest::newRow("a symlink at the lock's place") << u"symlink"_s << int(files::LockRefusal::Symlink) << ELOOP;
    }
    void aLockThatCannotBeMadeNamesItsCause() {
        QFETCH(QString, place);
        QFETCH(int, refusal);
        QFETCH(int, error);
        prepare();
        // The symlink points to this file, which does not exist. If the program followed the link
        // to make its lock, the file would appear, and the last check would fail.
        const QString target = home.path(u"made-by-the-lock"_s);
        if (place == u"folder"_s)
            QVERIFY(QDir().mkpath(home.lock()));
        else if (place == u"symlink"_s)
            QVERIFY(QFile::link(target, home.lock()));
        const QStringList files{home.history(), home.archive(), home.path(u"modemlog.txt"_s), home.settingsFile()};
        QList<QByteArray> before;
        // The contents are read before the run, so the comparison at the end also catches a file
        // that was rewritten or emptied.
        for (const QString& f : files)
            before.append(readBytes(f));
        const QStringList report{u"--report"_s, u"--today=1997-04-20"_s};
        ProgramRun run;
        if (place == u"read-only"_s) {
            // Root may write any folder: the program runs as a user who may
            // only read (and pass through) the home.
            const bool root = ::geteuid() == 0;
            const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
            if (root && setpriv.isEmpty())
                QSKIP("setpriv is not installed");
            const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::ExeOther;
            // The order matters: the first three folders are handled by the loop below, and the
            // data folder, which comes last, gets its own stricter setting.
            const QStringList folders{home.root(), home.config(), home.dataRoot(), home.data()};
            // Whatever happens below, the home is made writable again, or
            // its temporary folder could not be removed.
            const auto writable = qScopeGuard([&] {
                for (const QString& folder : folders)
                    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
            });
            // Run as root, these folders keep their write permission for the owner, since the
            // program will run as another user who is not the owner. Run as a plain user, the
            // program is the owner, and that permission has to go as well.
            for (const QString& folder : folders.mid(0, 3))
                QVERIFY(QFile::setPermissions(folder, readOnly | (root ? QFile::WriteOwner : QFile::Permissions())));
            QVERIFY(QFile::setPermissions(home.data(), readOnly));
            // As root, setpriv is started in place of the program and gets the program as its
            // argument. It changes the user and the group and drops the supplementary groups, so
            // root's rights no longer hide the refusal.
            run = root ? home.run(
                             QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, programBinary()} +
                                 report,
                             {.launcher = setpriv})
                       : home.run(report);
        } else {
            run = home.run(report);
        }
        QCOMPARE(run.status, kBusyStatus);
        QCOMPARE(run.output, QByteArray());
        const QStringList lines = QString::fromUtf8(run.errors).split(u'\n', Qt::SkipEmptyParts);
        // The wanted line is searched for among the lines, so other messages on standard error do
        // not matter. The message about another running copy is ruled out separately, because the
        // status is the same in both cases.
        QVERIFY2(lines.contains(lockRefusedMessage(home.lock(), files::LockRefusal(refusal), error)),
                 run.errors.constData());
        QVERIFY(!lines.contains(QString::fromUtf16(kBusyMessage)));
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(readBytes(files[i]) == before[i], qPrintable(files[i]));
        QVERIFY(!QFileInfo::exists(target));
    }

    // No argument means the window mode. With the display variables and the platform variable
    // unset it cannot start, so it must end with status 1 and one line that names --report, and
    // leave no file.
    void withoutADisplayTheWindowsPointToTheReport() {
        const ProgramHome empty(false);
        const ProgramRun p = empty.run({}, {.unset = {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s}});
        QCOMPARE(p.status, 1);
        QVERIFY(p.errors.contains("--report"));
        QCOMPARE(p.errors.count('\n'), qsizetype(1));
        QCOMPARE(empty.entries(), QStringList());
    }

    // Columns are counted, not characters: 1時間 is 1 + 2 + 2 = 5. Half-width katakana take one
    // column each, with the voicing mark as a character of its own, so ｵｰﾊﾞ is 4. The ideographic
    // space between the brackets counts as 2.
    void displayWidthCountsWideCharactersTwice() {
        QCOMPARE(displayWidth(u"1時間"), 5);
        QCOMPARE(displayWidth(u"ｵｰﾊﾞ"), 4);
        QCOMPARE(displayWidth(u"(　)"), 4);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included after it because the class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
