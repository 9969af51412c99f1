// The history steps on the largest files they meet, each next to the time it
// takes only to read and decode the same file(s): the modem log scan on a
// 100 MB log, the de-duplication and the load of the history, and the strike of
// another program's connections. Prints medians and their ratios.

#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "core/services.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "support_bench.h"
#include "support_historydata.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The history that msnlogchk still de-duplicates: one line fewer than the table.
constexpr int kHistoryLines = kHistoryCapacity - 1;
constexpr int kOtherLines = kHistoryCapacity;
constexpr qint64 kModemLogBytes = 100'000'000;

using bench::BenchServices;
using bench::medianMillis;

void readAndDecode(const QString& path) {
    QStringList lines;
    bench::require(files::readTextLines(path, files::Decoding::Cp932, lines));
}

void streamAndDecode(const QString& path) {
    qsizetype characters = 0;
    bench::require(files::forEachLine(path, [&](QByteArrayView line) {
        characters += decodeCp932(line).size();
        return true;
    }));
    if (characters < 0)
        std::printf("?");
}

void row(const char* step, const char* data, double stepMs, double baseMs) {
    std::printf("%-12s %-34s %10.2f ms %10.2f ms %7.2f\n", step, data, stepMs, baseMs, stepMs / baseMs);
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    BenchServices sv(dir.path());
    State st;
    const QString historyPath = historyFile(sv);
    const QString otherPath = sv.appdir() + u"phone.txt"_s;
    const QString modemPath = sv.appdir() + u"modem.log"_s;

    const QList<QByteArray> history = historybench::historyWithRepeats(kHistoryLines);
    const QList<QByteArray> other = historybench::otherOnSameDates(history, kOtherLines);
    const QList<QByteArray> modem = historybench::modemLog(kModemLogBytes, kConnlogCapacity);
    auto freshHistory = [&] {
        if (!files::replaceLines(historyPath, history))
            std::fprintf(stderr, "cannot write the history\n");
    };
    if (!files::replaceLines(otherPath, other) || !files::replaceLines(modemPath, modem)) {
        std::fprintf(stderr, "cannot write the bench files\n");
        return 1;
    }
    qint64 modemBytes = 0;
    for (const QByteArray& l : modem)
        modemBytes += l.size() + 2;

    std::printf("%-12s %-34s %13s %13s %7s\n", "step", "data", "median", "read+decode", "ratio");

    // The scan: one streaming pass; the baseline decodes every line it reads.
    ScanResult scan;
    const double scanMs = medianMillis(5, {}, [&] { scan = scanlog(modemPath); });
    const double scanBase = medianMillis(5, {}, [&] { streamAndDecode(modemPath); });
    row("scanlog", "100 MB modem log, 999 connections", scanMs, scanBase);
    std::printf("%-12s %.0f MB/s, %lld records, completed %s\n", "", double(modemBytes) / 1e6 / (scanMs / 1e3),
                static_cast<long long>(scan.records.size()), scan.completed ? "yes" : "no");

    // The de-duplication reads, hashes and rewrites (with its one flush to
    // disk); the history is written afresh before each round.
    const double chkMs = medianMillis(9, freshHistory, [&] { msnlogchk(st, sv); });
    freshHistory();
    const double historyBase = medianMillis(9, {}, [&] { readAndDecode(historyPath); });
    row("msnlogchk", "9999 lines, a quarter repeats", chkMs, historyBase);
    freshHistory();
    msnlogchk(st, sv);
    QList<QByteArray> kept;
    bench::require(files::readLines(historyPath, kept));
    const double rewriteMs = medianMillis(9, {}, [&] { bench::require(files::replaceLines(historyPath, kept)); });
    std::printf("%-12s of it the atomic rewrite alone: %.2f ms; without it: ratio %.2f\n", "", rewriteMs,
                (chkMs - rewriteMs) / historyBase);

    freshHistory();
    const double loadMs = medianMillis(9, {}, [&] { loadmsnlog(st, sv); });
    row("loadmsnlog", "9999 lines", loadMs, historyBase);

    // The strike compares every other line's midpoint with the history lines
    // of its date; the baseline reads and decodes both files.
    st.phonepath = otherPath;
    st.msnlogpath = historyPath;
    const double phoneMs = medianMillis(9, freshHistory, [&] { phonechk(st, sv); });
    freshHistory();
    const double phoneBase = medianMillis(9, {}, [&] {
        readAndDecode(otherPath);
        readAndDecode(historyPath);
    });
    row("phonechk", "10000 other lines vs 9999 history", phoneMs, phoneBase);
    freshHistory();
    phonechk(st, sv);
    QList<QByteArray> left;
    bench::require(files::readLines(historyPath, left));
    const double strikeMs = medianMillis(9, {}, [&] { phoneStrikes(other, history); });
    std::printf("%-12s of it the midpoint rule alone: %.2f ms\n", "", strikeMs);
    std::printf("%-12s struck %lld of %lld history lines\n", "", static_cast<long long>(history.size() - left.size()),
                static_cast<long long>(history.size()));

    if (!sv.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(sv.messages.join(u" / "_s)));
    return 0;
}
