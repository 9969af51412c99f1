// A whole start without windows, `dozu32 --report --json`, against two floors
// of the same kind: bare QtCore programs that only read the same three files
// and decode each of them once, keeping the decoded text a start keeps, one
// with Qt's converter (floor_qtdecode, linked to Qt's core alone) and one with
// the program's own (floor_readdecode). All run as fresh processes on the
// largest home (a 9000-line history with repeats, another program's file of
// 10000 lines, a modem log of 999 connections), on a user's usual one (the
// history a start on the largest left, clean, and a new log), and the report
// once more on a home without files. Before every timed run the home is a
// fresh copy, flushed to disk, made outside the timing; each round runs the
// cases in a new order, so none always follows another. Time is the wall
// clock from the start of a process to its end, memory its peak resident
// size; each process is started through the small runner, so nothing of this
// benchmark's own size is in its peak. Every ratio is given of the medians
// and round by round, each round's runs a moment apart.

#include "core/files.h"
#include "support_bench.h"
#include "support_historydata.h"
#include "support_home.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRuns = 21;

// The largest home with files far past the table's limits: a history of a
// million lines and an other program's file of 50 MB. The start reads both
// through; its memory must stay bounded by the table's limits, not the files.
bool growPastLimits(const benchhome::Home& home) {
    const QList<QByteArray> history = historybench::historyWithRepeats(1'000'000);
    QList<QByteArray> other = historybench::otherOnSameDates(history, 1'000'000);
    qint64 size = 0;
    for (const QByteArray& l : other)
        size += l.size() + 2;
    while (size < 50'000'000) {
        size += other[other.size() % 1'000'000].size() + 2;
        other.append(other[other.size() % 1'000'000]);
    }
    return files::replaceLines(home.history(), history) && files::replaceLines(home.other(), other);
}

struct Series {
    const char* name;
    std::vector<double> ms, cpuMs, peak;
    void add(const bench::ProcessRun& r) {
        ms.push_back(r.ms);
        cpuMs.push_back(r.cpuMs);
        peak.push_back(r.peakMiB);
    }
};

// Times and sizes with one decimal, ratios with two.
void printRow(const char* name, double ms, double cpuMs, double peak, int decimals = 1) {
    std::printf("| %-46s | %9.*f | %9.*f | %9.*f |\n", name, decimals, ms, decimals, cpuMs, decimals, peak);
}

void printRow(const Series& s) {
    printRow(s.name, bench::median(s.ms), bench::median(s.cpuMs), bench::median(s.peak));
}

// The report against its floor on one home: the medians' ratios, in the table.
void printRatios(const Series& report, const Series& floor) {
    printRow("ratio", bench::median(report.ms) / bench::median(floor.ms),
             bench::median(report.cpuMs) / bench::median(floor.cpuMs),
             bench::median(report.peak) / bench::median(floor.peak), 2);
}

// The middle, lowest and highest of one figure's ratio, round by round.
struct Spread {
    double median, low, high;
};
Spread roundRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> rounds;
    for (std::size_t i = 0; i < a.size(); ++i)
        rounds.push_back(a[i] / b[i]);
    return {bench::median(rounds), *std::min_element(rounds.begin(), rounds.end()),
            *std::max_element(rounds.begin(), rounds.end())};
}

// The report against one floor, every figure's ratio taken round by round:
// each round's runs a moment apart, so the ratio is less moved by the
// machine's other work than the medians' ratio is.
void printRounds(const char* name, const Series& report, const Series& floor) {
    const Spread ms = roundRatios(report.ms, floor.ms);
    const Spread cpu = roundRatios(report.cpuMs, floor.cpuMs);
    const Spread peak = roundRatios(report.peak, floor.peak);
    std::printf("| %-40s | %4.2f (%4.2f-%5.2f) | %4.2f (%4.2f-%5.2f) | %4.2f (%4.2f-%5.2f) |\n", name, ms.median,
                ms.low, ms.high, cpu.median, cpu.low, cpu.high, peak.median, peak.low, peak.high);
}

} // namespace

int main(int argc, char** argv) {
    // `bench_report --stores DIR` only writes the homes under DIR and leaves
    // them, for looking at one start with a profiler or a tracer.
    const bool storesOnly = argc == 3 && qstrcmp(argv[1], "--stores") == 0;
    QTemporaryDir dir;
    benchhome::Stores stores;
    if (!benchhome::prepareStores(storesOnly ? QFile::decodeName(argv[2]) : dir.path(), stores))
        return 1;
    const benchhome::Home& home = stores.home;
    const std::vector<QByteArray> report{DOZU_BINARY, "--report", "--json", "--today", "1997-06-01"};
    // The modem log first: its text is the one the floor lets go.
    const std::vector<QByteArray> floor{DOZU_FLOOR, QFile::encodeName(home.modemlog()),
                                        QFile::encodeName(home.history()), QFile::encodeName(home.other())};
    std::vector<QByteArray> floorQt = floor;
    floorQt.front() = DOZU_FLOOR_QT;
    if (!benchhome::writeUsualStore(stores, [&] { return bench::runMeasured(report).status == 0; })) {
        std::fprintf(stderr, "could not write the usual home\n");
        return 1;
    }
    if (storesOnly) {
        std::printf("stores: %s %s %s\nhome: %s (XDG_CONFIG_HOME=%s XDG_DATA_HOME=%s)\n", qPrintable(stores.largest),
                    qPrintable(stores.usual), qPrintable(stores.noFiles), qPrintable(home.root),
                    qPrintable(home.config()), qPrintable(home.data()));
        return 0;
    }

    Series reportLargest{"dozu32 --report --json, largest home", {}, {}, {}};
    Series floorLargest{"floor: the 3 files, own converter", {}, {}, {}};
    Series floorQtLargest{"floor: the 3 files, Qt's converter", {}, {}, {}};
    Series reportUsual{"dozu32 --report --json, usual home", {}, {}, {}};
    Series floorUsual{"floor: the 3 files, own converter", {}, {}, {}};
    Series floorQtUsual{"floor: the 3 files, Qt's converter", {}, {}, {}};
    Series reportNoFiles{"dozu32 --report --json, a home without files", {}, {}, {}};
    struct Step {
        const QString* store;
        const std::vector<QByteArray>* command;
        Series* series;
    };
    std::vector<Step> steps{{&stores.largest, &floor, &floorLargest},   {&stores.largest, &floorQt, &floorQtLargest},
                            {&stores.largest, &report, &reportLargest}, {&stores.usual, &floor, &floorUsual},
                            {&stores.usual, &floorQt, &floorQtUsual},   {&stores.usual, &report, &reportUsual},
                            {&stores.noFiles, &report, &reportNoFiles}};
    // One round uncounted first, to bring the programs into the cache; then
    // interleaved, so a slow moment of the machine hits all alike, in an order
    // drawn anew each round (from a fixed seed, so runs are comparable).
    std::mt19937 shuffle(34);
    for (int i = -1; i < kRuns; ++i) {
        std::shuffle(steps.begin(), steps.end(), shuffle);
        for (const Step& step : steps) {
            if (!benchhome::copyFresh(*step.store, home)) {
                std::fprintf(stderr, "could not copy the home\n");
                return 1;
            }
            const bench::ProcessRun r = bench::runMeasured(*step.command);
            if (r.status != 0) {
                std::fprintf(stderr, "%s: the run failed (%d)\n", step.series->name, r.status);
                return 1;
            }
            if (i >= 0)
                step.series->add(r);
        }
    }

    std::printf("\n### A whole start without windows (median of %d fresh processes)\n\n", kRuns);
    std::printf("largest home: history 9000 lines with repeats, other program 10000 lines, modem log of 999 "
                "connections;\nusual home: the clean history a start on the largest left, and a new log of 999 "
                "connections\n\n");
    std::printf("| %-46s | %9s | %9s | %9s |\n", "process", "ms", "cpu ms", "peak MiB");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------------------", "-----------", "-----------",
                "-----------");
    printRow(reportLargest);
    printRow(floorQtLargest);
    printRatios(reportLargest, floorQtLargest);
    printRow(floorLargest);
    printRatios(reportLargest, floorLargest);
    printRow(reportUsual);
    printRow(floorQtUsual);
    printRatios(reportUsual, floorQtUsual);
    printRow(floorUsual);
    printRatios(reportUsual, floorUsual);
    printRow(reportNoFiles);

    if (!benchhome::copyFresh(stores.largest, home) || !growPastLimits(home)) {
        std::fprintf(stderr, "could not prepare the large home\n");
        return 1;
    }
    const bench::ProcessRun large = bench::runMeasured(report);
    printRow("report, 10^6-line history, 50 MB other file", large.ms, large.cpuMs, large.peakMiB);
    std::printf("\nThe report against each floor, round by round: median (lowest-highest)\n\n");
    std::printf("| %-40s | %-17s | %-17s | %-17s |\n", "report / floor", "wall", "cpu", "peak");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------------", "-------------------",
                "-------------------", "-------------------");
    printRounds("largest home / Qt's converter", reportLargest, floorQtLargest);
    printRounds("largest home / own converter", reportLargest, floorLargest);
    printRounds("usual home / Qt's converter", reportUsual, floorQtUsual);
    printRounds("usual home / own converter", reportUsual, floorUsual);
    // A history past the table's limit cannot be loaded: the report shows that
    // message and exits with 4, as after any file step that showed its failure.
    constexpr int kFileStepFailed = 4;
    if (large.status != kFileStepFailed) {
        std::fprintf(stderr, "report past the limits: status %d, not %d\n", large.status, kFileStepFailed);
        return 1;
    }
    return 0;
}
