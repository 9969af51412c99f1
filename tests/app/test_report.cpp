// The report mode: the command line, and one run on a prepared home whose files
// and printed JSON are checked afterwards.

#include "app/report.h"
#include "app/startup.h"
#include "billing/money.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/text.h"
#include "fakeservices.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

const QString kNumber = u"0120123456                    "_qs;

} // namespace

class TestReport : public QObject {
    Q_OBJECT
    ProgramHome home;

    // A fresh home: a modem log with one connection of 30 minutes on 15 April
    // 1997, a history line of 1 hour on 10 April (and `moreHistory`), and an
    // other-program line that strikes nothing; `settings` are added to [ini].
    // `modemSetting` replaces the path of the modem log in the settings. The
    // settings are those of an earlier version: the run is this version's first.
    void prepare(const QStringList& moreHistory = {}, const QString& settings = {}, const QString& modemSetting = {}) {
        home.clear();
        const QString modem = home.path(u"modemlog.txt"_qs);
        QVERIFY(writeBytes(modem, cp932Lines({
                                      logPrefix(u"04-15-1997 21:03:10"_qs) + u"ﾓﾃﾞﾑを初期化中です。"_qs,
                                      logPrefix(u"04-15-1997 21:03:12"_qs) + u"受信 : ATDT0120123456<cr>"_qs,
                                      logPrefix(u"04-15-1997 21:03:15"_qs) + u"28800 bps で接続が確立しました。"_qs,
                                      logPrefix(u"04-15-1997 21:33:15"_qs) + u"切断中です。"_qs,
                                  })));
        QVERIFY(writeBytes(home.history(),
                           cp932Lines(QStringList{kNumber + u"1997.04.10(　) 10:00:00～11:00:00"_qs} + moreHistory)));
        const QString other = home.path(u"phone.txt"_qs);
        QVERIFY(writeBytes(other, cp932Lines({u"x                             1997.04.11(　) 10:00:00～10:20:00"_qs})));
        QVERIFY(home.writeSettings({.modem = modemSetting.isEmpty() ? modem : modemSetting,
                                    .phone = other,
                                    .telno = kNumber,
                                    .more = settings,
                                    .thisVersion = false}));
    }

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
            return {-1, {}};
        }
        QString out;
        const int status = runReport(line.options, out);
        return {status, out};
    }

    const QString kThreeHours = kNumber + u"1997.04.12(　) 20:00:00～23:00:00"_qs;

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.config().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.dataRoot().toLocal8Bit());
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("command");
        QTest::newRow("no argument starts the windows") << QStringList{} << int(Command::Gui);
        QTest::newRow("Qt's window options go to Qt")
            << QStringList{u"-style"_qs,    u"fusion"_qs,      u"-platform"_qs, u"offscreen"_qs,
                           u"-geometry"_qs, u"640x480+0+0"_qs, u"-reverse"_qs}
            << int(Command::Gui);
        QTest::newRow("a Qt option with its value after an equals sign")
            << QStringList{u"-style=fusion"_qs} << int(Command::Gui);
        QTest::newRow("the report alone") << QStringList{u"--report"_qs} << int(Command::Report);
        QTest::newRow("the report with a date and a month")
            << QStringList{u"--report"_qs, u"--today"_qs, u"1997-04-20"_qs, u"--month"_qs, u"1997-4"_qs}
            << int(Command::Report);
        QTest::newRow("values after equals signs")
            << QStringList{u"--report"_qs, u"--today=1997-04-20"_qs, u"--month=1997-4"_qs} << int(Command::Report);
        QTest::newRow("a report form alone is a report") << QStringList{u"--oneline"_qs} << int(Command::Report);
        QTest::newRow("a report form with the report")
            << QStringList{u"--report"_qs, u"--csv"_qs} << int(Command::Report);
        QTest::newRow("help") << QStringList{u"--help"_qs} << int(Command::Help);
        QTest::newRow("short help") << QStringList{u"-h"_qs} << int(Command::Help);
        QTest::newRow("version") << QStringList{u"--version"_qs} << int(Command::Version);
        QTest::newRow("an unknown argument") << QStringList{u"--frobnicate"_qs} << int(Command::Usage);
        QTest::newRow("a word that is no option") << QStringList{u"--report"_qs, u"april"_qs} << int(Command::Usage);
        QTest::newRow("a date that does not exist")
            << QStringList{u"--report"_qs, u"--today"_qs, u"1997-02-30"_qs} << int(Command::Usage);
        QTest::newRow("a date in another form")
            << QStringList{u"--report"_qs, u"--today"_qs, u"20.4.1997"_qs} << int(Command::Usage);
        QTest::newRow("a thirteenth month")
            << QStringList{u"--report"_qs, u"--month"_qs, u"1997-13"_qs} << int(Command::Usage);
        QTest::newRow("an empty month after an equals sign")
            << QStringList{u"--report"_qs, u"--month="_qs} << int(Command::Usage);
        QTest::newRow("a month without its value") << QStringList{u"--report"_qs, u"--month"_qs} << int(Command::Usage);
        QTest::newRow("a month without the report") << QStringList{u"--month"_qs, u"1997-4"_qs} << int(Command::Usage);
        QTest::newRow("two report forms") << QStringList{u"--json"_qs, u"--csv"_qs} << int(Command::Usage);
        QTest::newRow("a window option with the report")
            << QStringList{u"--report"_qs, u"-style"_qs, u"fusion"_qs} << int(Command::Usage);
        // The follow forms.
        QTest::newRow("the one line followed") << QStringList{u"--oneline"_qs, u"--follow"_qs} << int(Command::Follow);
        QTest::newRow("JSON Lines with the warnings")
            << QStringList{u"--json"_qs, u"--follow"_qs, u"--notify"_qs} << int(Command::Follow);
        QTest::newRow("only the warnings") << QStringList{u"--follow"_qs, u"--notify"_qs} << int(Command::Follow);
        QTest::newRow("a fixed day followed")
            << QStringList{u"--oneline"_qs, u"--follow"_qs, u"--today=1997-04-20"_qs} << int(Command::Follow);
        QTest::newRow("the day table cannot be followed")
            << QStringList{u"--csv"_qs, u"--follow"_qs} << int(Command::Usage);
        QTest::newRow("the whole report cannot be followed")
            << QStringList{u"--report"_qs, u"--follow"_qs} << int(Command::Usage);
        QTest::newRow("the alert cannot be followed")
            << QStringList{u"--alert"_qs, u"--follow"_qs} << int(Command::Usage);
        QTest::newRow("follow alone prints nothing and warns of nothing")
            << QStringList{u"--follow"_qs} << int(Command::Usage);
        QTest::newRow("notify without follow") << QStringList{u"--oneline"_qs, u"--notify"_qs} << int(Command::Usage);
        QTest::newRow("a window option with follow")
            << QStringList{u"--oneline"_qs, u"--follow"_qs, u"-style=fusion"_qs} << int(Command::Usage);
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, command);
        const CommandLine line = parseCommandLine(args);
        QCOMPARE(int(line.command), command);
        QCOMPARE(line.error.isEmpty(), command != int(Command::Usage));
        QVERIFY(!line.error.contains(u'\n'));
    }

    void theFormsAreTold_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("format");
        QTest::newRow("text") << QStringList{u"--report"_qs} << int(ReportFormat::Text);
        QTest::newRow("json") << QStringList{u"--json"_qs} << int(ReportFormat::Json);
        QTest::newRow("one line") << QStringList{u"--report"_qs, u"--oneline"_qs} << int(ReportFormat::Oneline);
        QTest::newRow("csv") << QStringList{u"--csv"_qs} << int(ReportFormat::Csv);
        QTest::newRow("alert") << QStringList{u"--alert"_qs} << int(ReportFormat::Alert);
    }
    void theFormsAreTold() {
        QFETCH(QStringList, args);
        QFETCH(int, format);
        QCOMPARE(int(parseCommandLine(args).options.format), format);
    }

    void theMonthIsPassedAsTyped_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("value after a space") << QStringList{u"--report"_qs, u"--month"_qs, u"0997-4"_qs};
        QTest::newRow("value after an equals sign") << QStringList{u"--report"_qs, u"--month=0997-4"_qs};
    }
    void theMonthIsPassedAsTyped() {
        QFETCH(QStringList, args);
        const CommandLine line = parseCommandLine(args);
        QCOMPARE(line.command, Command::Report);
        QCOMPARE(*line.options.year, u"0997"_qs);
        QCOMPARE(*line.options.month, u"4"_qs);
    }

    void theWindowModeSeesAPlatformOrDisplayOption() {
        QVERIFY(parseCommandLine({u"-platform"_qs, u"xcb"_qs}).platformSet);
        QVERIFY(parseCommandLine({u"-display"_qs, u":1"_qs}).displaySet);
        QVERIFY(!parseCommandLine({u"-style"_qs, u"fusion"_qs}).platformSet);
    }

    void aFullRunReadsArchivesAndBills() {
        prepare();
        const QJsonObject o =
            run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1997-04-20"_qs, u"--month"_qs, u"1997-04"_qs});
        QCOMPARE(o[u"caption"_qs].toString(), u"Dozu32 For msn [1997年 04月分]"_qs);
        QCOMPARE(o[u"period"_qs][u"nextmonth"_qs].toInt(), 5);
        const QJsonArray totals = o[u"daytotal"_qs].toArray();
        QCOMPARE(totals.size(), 32);
        QCOMPARE(totals[15].toDouble(), 1800.0);
        QCOMPARE(totals[10].toDouble(), 3600.0);
        QCOMPARE(o[u"list1"_qs].toArray()[0].toString(), u"合計時間   1時間30分00秒"_qs);
        QCOMPARE(o[u"list2"_qs].toArray().last().toString(), u"合計料金   $12.00"_qs);
        QCOMPARE(o[u"plans"_qs][u"2"_qs][u"list2"_qs].toArray().last().toString(), u"合計料金   $45.00"_qs);
        QCOMPARE(o[u"grid"_qs].toArray().size(), 32);
        // A first run: the version check spoke, and its words are in the report.
        const QJsonArray messages = o[u"messages"_qs].toArray();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].toString().endsWith(u"Ver旧 ==> Ver"_qs + buildVersion()));
        // The modem log was archived and deleted, its connection is in the history once.
        QVERIFY(!QFile::exists(home.path(u"modemlog.txt"_qs)));
        QVERIFY(readBytes(home.archive()).contains("ATDT0120123456<cr>\r\n"));
        const QByteArray history = readBytes(home.history());
        QCOMPARE(history.count("1997.04.15"), 1);
        // With today inside the period: 1.5 hours in 20 of 30 days forecasts 2.25 hours.
        QCOMPARE(o[u"estimate"_qs][u"seconds"_qs].toDouble(), 8100.0);
        QCOMPARE(o[u"estimate"_qs][u"charge"_qs].toDouble(), 12.0 + 0.25 * 5);
        QCOMPARE(o[u"estimate"_qs][u"charge_cents"_qs].toInteger(), 1325);
    }

    // The numbers are read from the same tariff as the lists: each one must
    // give back the list's own text.
    void theNumbersAreTheListsAmounts_data() {
        QTest::addColumn<QStringList>("moreHistory");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QList<qint64>>("expected"); // plan, total, allowance, left, over, cents 1, cents 2
        QTest::newRow("time left under the standard plan")
            << QStringList{} << QString() << u"1997-4"_qs << QList<qint64>{1, 5400, 7200, 1800, 0, 1200, 4500};
        QTest::newRow("three hours over under the standard plan, the value plan still within its 20 hours")
            << QStringList{kNumber + u"1997.04.12(　) 20:00:00～23:00:00"_qs} << QString() << u"1997-4"_qs
            << QList<qint64>{1, 16200, 7200, 0, 9000, 2450, 4500};
        QTest::newRow("the value plan in the settings")
            << QStringList{} << u"ktype=2\n"_qs << u"1997-4"_qs << QList<qint64>{2, 5400, 72000, 66600, 0, 1200, 4500};
        QTest::newRow("the value plan over its 20 hours, a connection past midnight")
            << QStringList{kNumber + u"1997.04.01(　) 00:00:00～23:59:59"_qs,
                           kNumber + u"1997.04.02(　) 23:00:00～00:30:00"_qs}
            << u"ktype=2\n"_qs << u"1997-4"_qs << QList<qint64>{2, 97199, 72000, 0, 25199, 13700, 8000};
        QTest::newRow("December 1996 under the value plan: time left against 20 hours, charged as standard")
            << QStringList{} << u"ktype=2\n"_qs << u"1996-12"_qs << QList<qint64>{2, 0, 7200, 72000, 0, 1200, 1200};
        QTest::newRow("March 1996 and earlier: the old tariff for both plans")
            << QStringList{kNumber + u"1996.03.05(　) 10:00:00～12:01:30"_qs} << QString() << u"1996-3"_qs
            << QList<qint64>{1, 7290, 7200, 0, 90, 1875, 1875};
    }
    void theNumbersAreTheListsAmounts() {
        QFETCH(QStringList, moreHistory);
        QFETCH(QString, settings);
        QFETCH(QString, month);
        QFETCH(QList<qint64>, expected);
        prepare(moreHistory, settings);
        const QJsonObject o =
            run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1998-01-10"_qs, u"--month"_qs, month});
        const QList<qint64> got{o[u"plan"_qs].toInteger(),
                                o[u"total_seconds"_qs].toInteger(),
                                o[u"allowance_seconds"_qs].toInteger(),
                                o[u"left_seconds"_qs].toInteger(),
                                o[u"over_seconds"_qs].toInteger(),
                                o[u"charge_cents"_qs][u"1"_qs].toInteger(),
                                o[u"charge_cents"_qs][u"2"_qs].toInteger()};
        QCOMPARE(got, expected);
        // Integers in the text itself, not numbers that happen to be whole.
        QVERIFY(o[u"total_seconds"_qs].toVariant().typeId() == QMetaType::LongLong);

        const QJsonArray list1 = o[u"list1"_qs].toArray();
        QCOMPARE(list1[0].toString(), u"合計時間   "_qs + durtext(fixedSeconds(got[1])));
        if (got[4] > 0)
            QCOMPARE(list1[1].toString(), u"ｵｰﾊﾞ時間   "_qs + durtext(fixedSeconds(got[4])));
        else
            QCOMPARE(list1[1].toString(), u"残り時間   "_qs + durtext(fixedSeconds(got[3])));
        for (const QString& plan : {u"1"_qs, u"2"_qs}) {
            const QString charged = o[u"plans"_qs][plan][u"list2"_qs].toArray().last().toString();
            QCOMPARE(charged, u"合計料金   $"_qs + moneyText(o[u"charge_cents"_qs][plan].toInteger() * kCent));
        }
        // The lists of the window are those of the plan in the settings.
        QCOMPARE(o[u"list2"_qs], o[u"plans"_qs][QString::number(got[0])][u"list2"_qs]);
    }

    void theDatesOfThePeriod_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("start day 1 is the calendar month")
            << u"1"_qs << u"1997-4"_qs << u"1997-04-01"_qs << u"1997-04-30"_qs;
        QTest::newRow("start day 15 runs into the next month")
            << u"15"_qs << u"1997-04"_qs << u"1997-04-15"_qs << u"1997-05-14"_qs;
        QTest::newRow("December runs into January of the next year")
            << u"20"_qs << u"1997-12"_qs << u"1997-12-20"_qs << u"1998-01-19"_qs;
        QTest::newRow("start day 31 after a 30-day month begins on the 1st after it")
            << u"31"_qs << u"1997-4"_qs << u"1997-05-01"_qs << u"1997-05-30"_qs;
    }
    void theDatesOfThePeriod() {
        QFETCH(QString, start);
        QFETCH(QString, month);
        QFETCH(QString, first);
        QFETCH(QString, last);
        prepare({}, u"[user]\nstart="_qs + start + u"\n"_qs);
        const QJsonObject o =
            run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1999-01-01"_qs, u"--month"_qs, month});
        QCOMPARE(o[u"period"_qs][u"first"_qs].toString(), first);
        QCOMPARE(o[u"period"_qs][u"last"_qs].toString(), last);
    }

    // A set modem log path that leads to no file is said in the notes; the
    // messages stay those of the windows (here only the first run's notice).
    void aModemLogThatIsNotThereIsNoted_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        QTest::newRow("missing") << u"modemlog.txt"_qs
                                 << u"no modem log (nothing new since it was archived, or a wrong path): "_qs;
        QTest::newRow("a directory") << u"dir"_qs << u"the modem log is a directory: "_qs;
        QTest::newRow("in a folder that does not exist")
            << u"nowhere/modemlog.txt"_qs << u"the modem log's folder does not exist: "_qs;
    }
    void aModemLogThatIsNotThereIsNoted() {
        QFETCH(QString, path);
        QFETCH(QString, note);
        prepare({}, {}, home.path(path));
        QVERIFY(QFile::remove(home.path(u"modemlog.txt"_qs)));
        QVERIFY(QDir().mkdir(home.path(u"dir"_qs)));
        const QJsonObject o = run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1997-04-20"_qs});
        QCOMPARE(o[u"notes"_qs].toArray(), QJsonArray{note + home.path(path)});
        QCOMPARE(o[u"messages"_qs].toArray().size(), 1);
        QCOMPARE(o[u"total_seconds"_qs].toInteger(), 3600);
        // A log that was there and read leaves no note behind.
        prepare();
        QCOMPARE(run({u"--report"_qs, u"--json"_qs})[u"notes"_qs].toArray(), QJsonArray());
    }

    // A log a run took aside and did not finish is said in the notes, and
    // this run finishes it: the road's record names it even after the setting
    // moved to another log, and one no record names is found beside the log.
    void aLogTakenAsideIsNamedInTheNotes_data() {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("setting");
        QTest::newRow("the record names it, the setting has moved on") << true << u"new.txt"_qs;
        QTest::newRow("no record names it, it lies beside the setting's log") << false << u"modemlog.txt"_qs;
    }
    void aLogTakenAsideIsNamedInTheNotes() {
        QFETCH(bool, recorded);
        QFETCH(QString, setting);
        prepare({}, {}, home.path(setting));
        const QString taken = takenPath(home.path(u"modemlog.txt"_qs));
        QVERIFY(QFile::rename(home.path(u"modemlog.txt"_qs), taken));
        if (recorded) {
            RoadRecord record;
            record.log = taken;
            record.identity = files::identityOf(taken);
            QVERIFY(files::replaceLines(home.file(kProgressFileName), roadRecordLines(record)));
        }
        const QJsonObject o = run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1997-04-20"_qs});
        QCOMPARE(o[u"notes"_qs].toArray(), QJsonArray{u"a modem log taken aside waits to be finished: "_qs + taken});
        QCOMPARE(o[u"total_seconds"_qs].toInteger(), 3600 + 1800);
    }

    void oneLineSaysPeriodTotalLeftOrOverAndCharge_data() {
        QTest::addColumn<QStringList>("moreHistory");
        QTest::addColumn<QString>("line");
        QTest::newRow("within the allowance")
            << QStringList{} << u"1997-04-01..1997-04-30 合計 1時間30分00秒 残り 30分00秒 $12.00\n"_qs;
        QTest::newRow("over the allowance")
            << QStringList{kThreeHours} << u"1997-04-01..1997-04-30 合計 4時間30分00秒 ｵｰﾊﾞ 2時間30分00秒 $24.50\n"_qs;
    }
    void oneLineSaysPeriodTotalLeftOrOverAndCharge() {
        QFETCH(QStringList, moreHistory);
        QFETCH(QString, line);
        prepare(moreHistory);
        QCOMPARE(runText({u"--oneline"_qs, u"--today"_qs, u"1997-04-20"_qs}), std::pair(0, line));
    }

    void theAlertIsSilentWithinAndSpeaksOver() {
        prepare();
        QCOMPARE(runText({u"--alert"_qs, u"--today"_qs, u"1997-04-20"_qs}), std::pair(0, QString()));
        prepare({kThreeHours});
        const auto [status, out] = runText({u"--alert"_qs, u"--today"_qs, u"1997-04-20"_qs});
        QCOMPARE(status, 1);
        QCOMPARE(out, runText({u"--oneline"_qs, u"--today"_qs, u"1997-04-20"_qs}).second);
        // Exactly at the allowance is not over.
        prepare({kNumber + u"1997.04.12(　) 20:00:00～20:30:00"_qs});
        QCOMPARE(runText({u"--alert"_qs, u"--today"_qs, u"1997-04-20"_qs}), std::pair(0, QString()));
    }

    // The rows run through the period in its order, each day once, and add up
    // to the total the lists show.
    void theCsvRowsAddUpToTheTotal_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("days");
        QTest::newRow("the calendar month") << u"1"_qs << u"1997-04-01"_qs << 30;
        QTest::newRow("a period into the next month") << u"12"_qs << u"1997-04-12"_qs << 30;
    }
    void theCsvRowsAddUpToTheTotal() {
        QFETCH(QString, start);
        QFETCH(QString, first);
        QFETCH(int, days);
        prepare({kThreeHours, kNumber + u"1997.05.03(　) 08:00:00～08:00:41"_qs,
                 kNumber + u"1997.04.30(　) 23:59:00～00:01:00"_qs},
                u"[user]\nstart="_qs + start + u"\n"_qs);
        const QStringList args{u"--report"_qs, u"--today"_qs, u"1997-04-20"_qs, u"--month"_qs, u"1997-04"_qs};
        const auto [status, csv] = runText(args + QStringList{u"--csv"_qs});
        QCOMPARE(status, 0);
        QStringList rows = csv.split(u'\n');
        QCOMPARE(rows.takeLast(), QString());
        QCOMPARE(rows.takeFirst(), u"date,seconds,running_seconds"_qs);
        QCOMPARE(rows.size(), days);
        QDate expected = QDate::fromString(first, Qt::ISODate);
        qint64 sum = 0;
        for (const QString& row : rows) {
            const QStringList cells = row.split(u',');
            QCOMPARE(cells.size(), 3);
            QCOMPARE(cells[0], expected.toString(Qt::ISODate));
            sum += cells[1].toLongLong();
            QCOMPARE(cells[2].toLongLong(), sum);
            expected = expected.addDays(1);
        }
        const QJsonObject o = run(args + QStringList{u"--json"_qs});
        QCOMPARE(sum, o[u"total_seconds"_qs].toInteger());
        QCOMPARE(rows.last().split(u',').last(), QString::number(sum));
        QCOMPARE(o[u"list1"_qs][0].toString(), u"合計時間   "_qs + durtext(fixedSeconds(sum)));
    }

    void aStartDayOutsideTheMonthIsDayOneEverywhere_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("args");
        const QStringList onTheFirst{u"--today"_qs, u"1997-05-01"_qs};
        const QStringList april{u"--today"_qs, u"1997-04-20"_qs, u"--month"_qs, u"1997-04"_qs};
        QTest::newRow("start 0, on the 1st of a month") << u"0"_qs << onTheFirst;
        QTest::newRow("start 0, estimate in April") << u"0"_qs << april;
        QTest::newRow("start 32, on the 1st of a month") << u"32"_qs << onTheFirst;
        QTest::newRow("start 32, estimate in April") << u"32"_qs << april;
        QTest::newRow("start -1, on the 1st of a month") << u"-1"_qs << onTheFirst;
        QTest::newRow("start -1, estimate in April") << u"-1"_qs << april;
        QTest::newRow("a start that is no number, on the 1st of a month") << u"abc"_qs << onTheFirst;
    }
    void aStartDayOutsideTheMonthIsDayOneEverywhere() {
        QFETCH(QString, start);
        QFETCH(QStringList, args);
        const QStringList command = QStringList{u"--report"_qs, u"--json"_qs} + args;
        prepare({}, u"[user]\nstart=1\n"_qs);
        const QJsonObject dayOne = run(command);
        QVERIFY(!dayOne.isEmpty());
        prepare({}, u"[user]\nstart="_qs + start + u"\n"_qs);
        const QJsonObject odd = run(command);
        // Caption, period, totals, lists, table and estimate: all those of day 1.
        QCOMPARE(odd, dayOne);
    }

    void aPeriodThatDoesNotHoldTodayHasNoEstimate() {
        prepare();
        const QJsonObject o =
            run({u"--report"_qs, u"--json"_qs, u"--today"_qs, u"1998-01-10"_qs, u"--month"_qs, u"1997-4"_qs});
        QCOMPARE(o[u"caption"_qs].toString(), u"Dozu32 For msn [1997年 4月分]"_qs);
        QVERIFY(o[u"estimate"_qs].isNull());
    }

    void aBadArgumentExitsWithTwoAndTouchesNoFile_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("an unknown argument") << QStringList{u"--frobnicate"_qs};
        QTest::newRow("a malformed date") << QStringList{u"--report"_qs, u"--today"_qs, u"yesterday"_qs};
        QTest::newRow("a malformed month") << QStringList{u"--report"_qs, u"--month"_qs, u"April"_qs};
        QTest::newRow("a malformed month after an equals sign") << QStringList{u"--report"_qs, u"--month=1997-0"_qs};
        QTest::newRow("a month without the report") << QStringList{u"--month=1997-4"_qs};
        QTest::newRow("two report forms") << QStringList{u"--oneline"_qs, u"--alert"_qs};
        QTest::newRow("a window option with a report form") << QStringList{u"--csv"_qs, u"-platform"_qs, u"xcb"_qs};
    }
    void aBadArgumentExitsWithTwoAndTouchesNoFile() {
        QFETCH(QStringList, args);
        const ProgramHome empty(false);
        const ProgramRun p = empty.run(args);
        QCOMPARE(p.status, 2);
        QCOMPARE(p.errors.count('\n'), qsizetype(1));
        QVERIFY(p.output.isEmpty());
        QCOMPARE(empty.entries(), QStringList());
    }

    void versionAndHelpPrintAndExitWithZero() {
        const ProgramRun version = home.run({u"--version"_qs});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.output, u"Dozu32 For msn %1\n"_qs.arg(buildVersion()).toUtf8());
        const ProgramRun help = home.run({u"--help"_qs});
        QCOMPARE(help.status, 0);
        // Every option the parser knows, and none of Qt's, which only pass through.
        for (const char* option : {"--report", "--json", "--oneline", "--csv", "--alert", "--today <date>",
                                   "--month <year-month>", "--version"})
            QVERIFY2(help.output.contains(option), option);
        QVERIFY(!help.output.contains("-platform <"));
    }

    // As cron sees it: the status is the program's, the note goes to standard
    // error in the report and is held back by the alert.
    void theProgramExitsWithTheAlertsStatus() {
        prepare({kThreeHours});
        QVERIFY(QFile::remove(home.path(u"modemlog.txt"_qs)));
        const ProgramRun alert = home.run({u"--alert"_qs, u"--today=1997-04-20"_qs});
        QCOMPARE(alert.status, 1);
        QVERIFY(alert.output.startsWith("1997-04-01..1997-04-30 "));
        QVERIFY(!alert.errors.contains("modem log"));
        const ProgramRun report = home.run({u"--report"_qs, u"--today=1997-04-20"_qs});
        QCOMPARE(report.status, 0);
        QVERIFY(report.errors.startsWith("dozu32: no modem log"));
        QCOMPARE(report.errors.count('\n'), qsizetype(1));
        prepare();
        QCOMPARE(home.run({u"--alert"_qs}).status, 0);
    }

    // A lock that cannot be made stops the run as another copy would (status
    // 3, nothing read or changed), but the line says why and names the lock.
    void aLockThatCannotBeMadeNamesItsCause_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("error");
        QTest::newRow("a program folder the user may not write")
            << u"read-only"_qs << int(files::LockRefusal::NotWritable) << EACCES;
        QTest::newRow("a folder at the lock's place") << u"folder"_qs << int(files::LockRefusal::Folder) << EISDIR;
        QTest::newRow("a symlink at the lock's place") << u"symlink"_qs << int(files::LockRefusal::Symlink) << ELOOP;
    }
    void aLockThatCannotBeMadeNamesItsCause() {
        QFETCH(QString, place);
        QFETCH(int, refusal);
        QFETCH(int, error);
        prepare();
        const QString target = home.path(u"made-by-the-lock"_qs);
        if (place == u"folder"_qs)
            QVERIFY(QDir().mkpath(home.lock()));
        else if (place == u"symlink"_qs)
            QVERIFY(QFile::link(target, home.lock()));
        const QStringList files{home.history(), home.archive(), home.path(u"modemlog.txt"_qs), home.settingsFile()};
        QList<QByteArray> before;
        for (const QString& f : files)
            before.append(readBytes(f));
        const QStringList report{u"--report"_qs, u"--today=1997-04-20"_qs};
        ProgramRun run;
        if (place == u"read-only"_qs) {
            // Root may write any folder: the program runs as a user who may
            // only read (and pass through) the home.
            const bool root = ::geteuid() == 0;
            const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_qs);
            if (root && setpriv.isEmpty())
                QSKIP("setpriv is not installed");
            const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::ExeOther;
            for (const QString& folder : {home.root(), home.config(), home.dataRoot()})
                QVERIFY(QFile::setPermissions(folder, readOnly | (root ? QFile::WriteOwner : QFile::Permissions())));
            QVERIFY(QFile::setPermissions(home.data(), readOnly));
            run = root ? home.run(QStringList{u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs,
                                              programBinary()} +
                                      report,
                                  {.launcher = setpriv})
                       : home.run(report);
            QVERIFY(QFile::setPermissions(home.data(), readOnly | QFile::WriteOwner));
        } else {
            run = home.run(report);
        }
        QCOMPARE(run.status, kBusyStatus);
        QCOMPARE(run.output, QByteArray());
        const QStringList lines = QString::fromUtf8(run.errors).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(lockRefusedMessage(home.lock(), files::LockRefusal(refusal), error)),
                 run.errors.constData());
        QVERIFY(!lines.contains(QString::fromUtf16(kBusyMessage)));
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(readBytes(files[i]) == before[i], qPrintable(files[i]));
        QVERIFY(!QFileInfo::exists(target));
    }

    void withoutADisplayTheWindowsPointToTheReport() {
        const ProgramHome empty(false);
        const ProgramRun p = empty.run({}, {.unset = {u"DISPLAY"_qs, u"WAYLAND_DISPLAY"_qs, u"QT_QPA_PLATFORM"_qs}});
        QCOMPARE(p.status, 1);
        QVERIFY(p.errors.contains("--report"));
        QCOMPARE(p.errors.count('\n'), qsizetype(1));
        QCOMPARE(empty.entries(), QStringList());
    }

    void displayWidthCountsWideCharactersTwice() {
        QCOMPARE(displayWidth(u"1時間"), 5);
        QCOMPARE(displayWidth(u"ｵｰﾊﾞ"), 4);
        QCOMPARE(displayWidth(u"(　)"), 4);
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
