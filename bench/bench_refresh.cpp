// The whole refresh cycle at the largest sizes the program meets: a history of
// 9999 lines with repeats, another program's file of 10000 lines on the same
// dates, a modem log with 999 connections among noise lines, and an archive of
// 100 MB for the rebuild. Each step's median beside the time to only read and
// decode the same files; then the growth of each step with its input.

#include "app/startup.h"
#include "billing/charge.h"
#include "billing/daysum.h"
#include "billing/daytable.h"
#include "billing/period.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "history/roadrecord.h"
#include "support_bench.h"
#include "support_historydata.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

using namespace bench;

namespace {

constexpr int kRounds = 9;

// Lines as raw bytes, one entry per line, in the shape files::replaceLines writes to disk. Home
// keeps only a reference to one of these, so it must outlive any Home built on it.
struct Data {
    QList<QByteArray> history, other, modemlog;
};

// The history has to be made first: the other program's lines are derived from it so that both
// fall on the same dates.
Data makeData(int historyLines, int otherLines, qint64 modemBytes) {
    Data d;
    d.history = historybench::historyWithRepeats(historyLines);
    d.other = historybench::otherOnSameDates(d.history, otherLines);
    d.modemlog = historybench::modemLog(modemBytes, 999);
    return d;
}

// A temporary home with the state and services the steps run on. The constructor fills the state
// and writes the other program's file once; the history and the modem log exist only after
// reset(), so that must run before a step that reads them. reset() restores files alone: whatever
// the steps have loaded into st stays there from one call to the next.
class Home {
public:
    explicit Home(const Data& data) : data_(data), sv(dir.path()) {
        st.version = u"4.2"_s;
        st.modempath = dir.filePath(u"modemlog.txt"_s);
        st.phonepath = dir.filePath(u"phone.txt"_s);
        st.msnlogpath = historyFile(sv);
        // The ten digits are padded with twenty spaces to a field of 30 characters.
        st.telno = u"0570012345"_s.leftJustified(30);
        st.dispyear = u"1997"_s;
        st.dispmonth = u"05"_s;
        // The month after the displayed one: 1997/05 is shown, so this pair is 1997 and 6.
        st.nextyear = 1997;
        st.nextmonth = 6;
        st.start = 1;
        st.gridset = 1;
        st.ktype = 1;
        bench::require(files::replaceLines(st.phonepath, data_.other));
    }
    // The files as they stand before a refresh: the history, a fresh modem log.
    void reset(bool withModemLog = true) {
        // The steps under test rewrite the history, so it is written again in full and not merely
        // checked for.
        bench::require(files::replaceLines(st.msnlogpath, data_.history));
        // Whichever of these a run left; the others are not there to remove.
        for (const QString& left :
             {archiveFile(sv), olderHistoryFile(sv), st.modempath, takenPath(st.modempath), progressFile(sv)})
            (void)files::removeFile(left);
        // With false there is no modem log at all afterwards, since the loop above has removed any
        // that was there.
        if (withModemLog)
            bench::require(files::replaceLines(st.modempath, data_.modemlog));
    }

    // Declared before sv because members are built in this order and sv takes its path; it is also
    // destroyed after sv, so the directory outlasts the services that use it.
    QTemporaryDir dir;
    const Data& data_;
    BenchServices sv;
    State st;
};

// One round goes through all the paths, so for several files the result is the median of their
// combined time. Each file's decoded lines are dropped before the next is read. Every path must
// exist, as a failed read fails the requirement.
double floorMillis(const QStringList& paths) {
    return medianMillis(kRounds, {}, [&] {
        for (const QString& p : paths) {
            QStringList lines;
            bench::require(files::readTextLines(p, files::Decoding::Cp932, lines));
        }
    });
}

// A floor of 0 means the step has none to compare with; its last two columns stay blank and
// nothing is divided by zero.
void row(const char* what, double ms, double floor) {
    if (floor > 0)
        std::printf("| %-34s | %9.2f | %9.2f | %6.2f |\n", what, ms, floor, ms / floor);
    else
        std::printf("| %-34s | %9.2f | %9s | %6s |\n", what, ms, "", "");
}

// The rows share one Home and their order matters: later steps use the files and the state that
// earlier ones leave, and reset() stands wherever a step needs its original input back.
void cycleTable(const Data& data) {
    Home h(data);
    h.reset();
    State& st = h.st;
    BenchServices& sv = h.sv;
    const QString history = st.msnlogpath;
    const QString other = st.phonepath;
    const QString modem = st.modempath;

    std::printf("\n### Refresh cycle at the largest sizes (median of %d runs, ms)\n\n", kRounds);
    std::printf("history %d lines, other program %d lines, modem log %.1f MB with 999 connections\n\n",
                int(data.history.size()), int(data.other.size()), double(QFileInfo(modem).size()) / 1e6);
    std::printf("| %-34s | %9s | %9s | %6s |\n", "step", "step", "floor", "ratio");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------", "-----------", "-----------", "--------");

    // Taken once, while the log just written by reset() is in place, and used again for the
    // backupmodemlog row.
    const double modemFloor = floorMillis({modem});
    row("readmodemlog", medianMillis(kRounds, {}, [&] { readmodemlog(st, sv); }), modemFloor);
    row("appendmsnlog (999 lines)",
        medianMillis(
            kRounds,
            [&] {
                // Every round starts from the original history and a log just read, so the append
                // never meets the lines that the round before added.
                h.reset();
                readmodemlog(st, sv);
            },
            [&] { appendmsnlog(st, sv); }),
        0);
    row("backupmodemlog",
        medianMillis(
            kRounds,
            [&] {
                // The backup comes after the read and the append, so both are repeated as untimed
                // preparation and only the backup itself is measured.
                h.reset();
                readmodemlog(st, sv);
                appendmsnlog(st, sv);
            },
            [&] { backupmodemlog(st, sv); }),
        modemFloor);
    // The rounds above leave a history with lines appended. The floor must read the same generated
    // lines that msnlogchk and loadmsnlog get.
    h.reset();
    const double historyFloor = floorMillis({history});
    // De-duplication removes the repeats from the file, so without a reset each round after the
    // first would find none left to remove.
    row("msnlogchk",
        medianMillis(
            kRounds, [&] { h.reset(false); }, [&] { msnlogchk(st, sv); }),
        historyFloor);
    // The strike takes lines out of the history, so each round needs the full file again.
    row("phonechk",
        medianMillis(
            kRounds, [&] { h.reset(false); }, [&] { phonechk(st, sv); }),
        floorMillis({history, other}));
    // Brings back the lines struck above. The two loads that follow change no input of their own
    // and so run without preparation; daysum, chargeview and grid1col then take only the state,
    // which is why they come after the loads and have no file floor.
    h.reset(false);
    row("loadmsnlog", medianMillis(kRounds, {}, [&] { loadmsnlog(st, sv); }), historyFloor);
    row("loadphonelog", medianMillis(kRounds, {}, [&] { loadphonelog(st, sv); }), floorMillis({other}));
    row("daysum", medianMillis(kRounds, {}, [&] { daysum(st); }), 0);
    row("chargeview", medianMillis(kRounds, {}, [&] { chargeview(st); }), 0);
    row("grid1col", medianMillis(kRounds, {}, [&] { st.grid = grid1col(st.start, st.daytotal); }), 0);

    // The whole cycle, file steps included, with a modem log waiting; the
    // floor reads and decodes every file the cycle reads.
    const double cycle = medianMillis(
        kRounds, [&] { h.reset(); },
        [&] {
            // Set anew in every round to ask for the file steps; the idle runs further down leave
            // it alone to time the cycle without them.
            st.refresh = true;
            refreshcycle(st, sv);
        });
    // The cycle has changed the files it works on, so the originals are put back: the floor must
    // find all three, with the contents the cycle started from.
    h.reset();
    row("whole refresh cycle", cycle, floorMillis({modem, history, other}));
    const double idle = medianMillis(kRounds, {}, [&] { refreshcycle(st, sv); });
    row("refresh without file steps", idle, 0);
}

void rebuildScan() {
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"modemlog.bak"_s);
    const QList<QByteArray> log = historybench::modemLog(100'000'000, 999);
    bench::require(files::replaceLines(archive, log));
    const double mb = double(QFileInfo(archive).size()) / 1e6;
    // The generated log is still held in memory here and stays so until the end, so it counts in
    // both readings and cancels out. The difference shows what remains after the five scans, not a
    // peak reached during one.
    const double before = residentMiB();
    const double ms = medianMillis(5, {}, [&] { (void)scanlog(archive); });
    const double grown = residentMiB() - before;
    std::printf("\n### Rebuild scan of the archive\n\n");
    std::printf("%.0f MB in %.1f ms: %.0f MB/s; resident memory grew by %.1f MiB during the scans\n", mb, ms,
                mb / (ms / 1000.0), grown);
}

void growth() {
    std::printf("\n### Growth (median ms; the pure functions also past the file limits)\n\n");
    std::printf("| %-24s | %9s | %9s | %9s |\n", "step", "1000", "10000", "100000");
    std::printf("|%s|%s|%s|%s|\n", "--------------------------", "-----------", "-----------", "-----------");
    QList<double> chk, load, strike, sum, scan;
    for (int n : {1000, 10000, 100000}) {
        // The steps that go through the history file get at most one line fewer than the table
        // holds, so the 10000 column runs them on 9999 lines. The pure functions get all n.
        const int historyLines = std::min(n, kHistoryCapacity - 1);
        Data d = makeData(n, n, qint64(n) * 100);
        QTemporaryDir dir;
        BenchServices sv(dir.path());
        State st;
        st.msnlogpath = historyFile(sv);
        st.phonepath = dir.filePath(u"phone.txt"_s);
        bench::require(files::replaceLines(st.phonepath, d.other));
        QList<QByteArray> capped = d.history.mid(0, historyLines);
        // A size that is not run is stored as -1, which the printing below shows as a dash.
        chk << (n <= 10000 ? medianMillis(
                                 5, [&] { bench::require(files::replaceLines(st.msnlogpath, capped)); },
                                 [&] { msnlogchk(st, sv); })
                           : -1);
        // Loads the file as the last msnlogchk round left it, so already de-duplicated. Past 10000
        // no history file has been written here, so this step is left out too.
        load << (n <= 10000 ? medianMillis(5, {}, [&] { loadmsnlog(st, sv); }) : -1);
        strike << medianMillis(5, {}, [&] { (void)phoneStrikes(d.other, d.history); });
        // dayTotals takes decoded text, so the decoding is done here, outside its timing.
        QStringList history, other;
        for (const QByteArray& l : d.history)
            history << decodeCp932(l);
        for (const QByteArray& l : d.other)
            other << decodeCp932(l);
        // This state serves only to derive the period rule for May 1997, with June as the month
        // after it.
        State may;
        may.dispyear = u"1997"_s;
        may.dispmonth = u"05"_s;
        may.nextyear = 1997;
        may.nextmonth = 6;
        may.start = 1;
        const PeriodRule rule = periodRule(may);
        const QString telno = u"0570012345"_s.leftJustified(30);
        sum << medianMillis(5, {}, [&] { (void)dayTotals(history, other, rule, telno, QString()); });
        const QString modem = dir.filePath(u"modem.log"_s);
        // The log grows from 1 MB through 10 MB to 100 MB while the number of connections asked
        // for stays 999, so this row shows mainly the cost of the noise lines.
        bench::require(files::replaceLines(modem, historybench::modemLog(qint64(n) * 1000, 999)));
        scan << medianMillis(5, {}, [&] { (void)scanlog(modem); });
    }
    auto line = [](const char* what, const QList<double>& v) {
        std::printf("| %-24s |", what);
        for (double x : v)
            x < 0 ? std::printf(" %9s |", "-") : std::printf(" %9.2f |", x);
        std::printf("\n");
    };
    line("msnlogchk (lines)", chk);
    line("loadmsnlog (lines)", load);
    line("phoneStrikes (lines)", strike);
    line("dayTotals (lines)", sum);
    line("scanlog (n kB of log)", scan);
}

// The history at its table over the years: a refresh with a few new
// connections, once below the table (nothing moves) and once when they take
// it past (the oldest days move), beside an older history of no lines, of a
// decade's and of a century's. Its cost should not grow with the older one.
void olderHistory() {
    std::printf("\n### The history at its table beside an older history (median of %d runs, ms)\n\n", kRounds);
    std::printf("| %-34s | %9s | %9s | %9s |\n", "refresh with 20 new connections", "none", "100000", "1000000");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------", "-----------", "-----------", "-----------");
    const QString number = u"0570012345"_s;
    // Ten connections a day, day by day back from the end of 1996.
    const auto line = [&](int day, int i) {
        // Day 0 is the last day of 1996 and higher numbers lie further back. Within a day the
        // starts are 60 apart and each line lasts 30, so the ten never overlap: i = 0 gives 36000
        // to 36030, i = 9 gives 36540 to 36570.
        return historybench::historyLineBytes(number, QDate(1996, 12, 31).addDays(-day).toString(u"yyyy.MM.dd"_s),
                                              36000 + i * 60, 36000 + i * 60 + 30);
    };
    QList<QByteArray> hot;
    // Counts down so that the oldest day comes first: 999 days of ten lines make 9990.
    for (int day = 998; day >= 0; --day)
        for (int i = 0; i < 10; ++i)
            hot.append(line(day, i));
    const QList<QByteArray> log = historybench::modemLog(20'000, 20, 1997);
    QList<double> below, moving;
    for (const int olderLines : {0, 100'000, 1'000'000}) {
        QTemporaryDir dir;
        BenchServices sv(dir.path());
        QList<QByteArray> older;
        // Continues directly before the oldest day of hot, which is 998. For 100000 lines the days
        // run from 10998 down to 999, which is 10000 days of ten; for 0 the start is 998 and the
        // loop does not run.
        for (int day = 999 + olderLines / 10 - 1; day >= 999; --day)
            for (int i = 0; i < 10; ++i)
                older.append(line(day, i));
        if (!older.isEmpty())
            bench::require(files::replaceLines(olderHistoryFile(sv), older));
        // A move adds lines to this file, so its size is enough to tell whether it must be written
        // again. That spares rewriting up to a million lines before each round in which nothing
        // moved.
        const qint64 olderBytes = files::sizeOf(olderHistoryFile(sv));
        State st;
        st.version = u"4.2"_s;
        st.modempath = dir.filePath(u"modemlog.txt"_s);
        st.telno = number.leftJustified(30);
        setperiod(st, u"1997"_s, u"1"_s);
        st.start = 1;
        // With the 20 new connections, 8990 lines become 9010 and still fit the table, while 9990
        // become 10010 and go past it.
        for (const qsizetype kept : {hot.size() - 1000, hot.size()}) {
            const double ms = medianMillis(
                kRounds,
                [&] {
                    // The older history as it was: a move of the round before added to it.
                    if (older.isEmpty())
                        (void)files::removeFile(olderHistoryFile(sv));
                    else if (files::sizeOf(olderHistoryFile(sv)) != olderBytes)
                        bench::require(files::replaceLines(olderHistoryFile(sv), older));
                    // Keeps the newest lines: for 8990 the first 1000, the oldest hundred days,
                    // are left out.
                    bench::require(files::replaceLines(historyFile(sv), hot.mid(hot.size() - kept)));
                    bench::require(files::replaceLines(st.modempath, log));
                    for (const QString& left : {archiveFile(sv), progressFile(sv)})
                        (void)files::removeFile(left);
                },
                [&] {
                    st.refresh = true;
                    refreshcycle(st, sv);
                });
            (kept == hot.size() ? moving : below) << ms;
        }
    }
    // The values stand in the order the sizes were run, which must match the column heads: none,
    // 100000, 1000000.
    auto print = [](const char* what, const QList<double>& v) {
        std::printf("| %-34s |", what);
        for (double x : v)
            std::printf(" %9.2f |", x);
        std::printf("\n");
    };
    print("8990 history lines: nothing moves", below);
    print("9990 history lines: 1000 move", moving);
}

} // namespace

int main() {
    std::printf("## Refresh cycle benchmark\n");
    // A month's modem log with 999 dialled connections among its noise lines.
    const Data data = makeData(kHistoryCapacity - 1, kHistoryCapacity, 2'000'000);
    // Only this table uses the shared data; the three that follow build their own files in their
    // own temporary directories.
    cycleTable(data);
    rebuildScan();
    growth();
    olderHistory();
    return 0;
}
