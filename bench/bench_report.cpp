// A whole start without windows, `dozu32 --report --json`, against the floor of
// the same kind: a bare QtCore program that only reads the same three files
// and decodes each of them once with the program's own converter, keeping the
// decoded text a start keeps. Both run as fresh processes on the largest home
// (a 9000-line history with repeats, another program's file of 10000 lines, a
// modem log of 999 connections), on a user's usual one (the history a start on
// the largest left, clean, and a new log), and the report once more on a home
// without files. Before every timed run the home is a fresh copy, flushed to
// disk, made outside the timing; each round runs the cases in a new order, so
// neither always follows the other. Time is the wall clock from the start of a
// process to its end, memory its peak resident size; each process is started
// through the small runner, so nothing of this benchmark's own size is in its
// peak.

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

// The wall ratio round by round, each round's two runs a moment apart, so it
// is less moved by the machine's other work than the medians are.
void printRounds(const char* home, const Series& report, const Series& floor) {
    std::vector<double> rounds;
    for (std::size_t i = 0; i < report.ms.size(); ++i)
        rounds.push_back(report.ms[i] / floor.ms[i]);
    std::printf("(%s: the wall ratio round by round: median %.2f, from %.2f to %.2f)\n", home, bench::median(rounds),
                *std::min_element(rounds.begin(), rounds.end()), *std::max_element(rounds.begin(), rounds.end()));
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
    Series floorLargest{"floor: read and decode the 3 files", {}, {}, {}};
    Series reportUsual{"dozu32 --report --json, usual home", {}, {}, {}};
    Series floorUsual{"floor: read and decode the 3 files", {}, {}, {}};
    Series reportNoFiles{"dozu32 --report --json, a home without files", {}, {}, {}};
    struct Step {
        const QString* store;
        const std::vector<QByteArray>* command;
        Series* series;
    };
    std::vector<Step> steps{{&stores.largest, &floor, &floorLargest},
                            {&stores.largest, &report, &reportLargest},
                            {&stores.usual, &floor, &floorUsual},
                            {&stores.usual, &report, &reportUsual},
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
    printRow(floorLargest);
    printRatios(reportLargest, floorLargest);
    printRow(reportUsual);
    printRow(floorUsual);
    printRatios(reportUsual, floorUsual);
    printRow(reportNoFiles);

    if (!benchhome::copyFresh(stores.largest, home) || !growPastLimits(home)) {
        std::fprintf(stderr, "could not prepare the large home\n");
        return 1;
    }
    const bench::ProcessRun large = bench::runMeasured(report);
    printRow("report, 10^6-line history, 50 MB other file", large.ms, large.cpuMs, large.peakMiB);
    std::printf("\n");
    printRounds("largest home", reportLargest, floorLargest);
    printRounds("usual home", reportUsual, floorUsual);
    // A history past the table's limit cannot be loaded: the report shows that
    // message and exits with 4, as after any file step that showed its failure.
    constexpr int kFileStepFailed = 4;
    if (large.status != kFileStepFailed) {
        std::fprintf(stderr, "report past the limits: status %d, not %d\n", large.status, kFileStepFailed);
        return 1;
    }
    return 0;
}
