// A report on a log read in place that has grown for years: `dozu32 --report
// --json` with one new connection since the last run, on a shared log of
// 1 000 connections and on one of 1 000 000 (about 150 MB). The record says
// the rest was read, as a user's does after years of refreshes; every timed
// run starts from the same state (the log cut back to what was read and the
// one connection appended, the record, history and archive as they were),
// made outside the timing, the two sizes in a new order each round. Time is
// the wall clock of the process, memory its peak resident size; the steady
// state should cost the same at both sizes. Then a new user's first report
// on each log, without a record: it begins at the horizon, and the archive
// it leaves shows how much of the log it took.

#include "core/codec.h"
#include "core/files.h"
#include "core/modemlogformat.h"
#include "core/programfiles.h"
#include "history/roadrecord.h"
#include "support_bench.h"
#include "support_home.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRuns = 21;
constexpr int kFirstRuns = 5;
const QDate kToday(2027, 1, 20);
constexpr int kGapSeconds = 300; // between the starts of two connections
constexpr int kLength = 120;     // seconds connected

QString two(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The hooks' three lines of one connection, from `start`.
QByteArray connectionBytes(const QDateTime& start) {
    static const QByteArray dial = encodeCp932(u".00 - 受信 : ATDT0570012345<cr>\r\n"_s);
    static const QByteArray up = encodeCp932(u".00 - 28800 bps で接続が確立しました。\r\n"_s);
    static const QByteArray down = encodeCp932(u".00 - ﾓﾃﾞﾑ 切断中です。\r\n"_s);
    const auto stamp = [](const QDateTime& t) {
        const QDate d = t.date();
        const QTime c = t.time();
        return (two(d.month()) + u'-' + two(d.day()) + u'-' + QString::number(d.year()) + u' ' + two(c.hour()) + u':' +
                two(c.minute()) + u':' + two(c.second()))
            .toLatin1();
    };
    const QByteArray from = stamp(start);
    return from + dial + from + up + stamp(start.addSecs(kLength)) + down;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size() && f.flush();
}

// One user's home beside a shared log of `connections` connections, all of
// them read, the last one ending the day before today.
struct Case {
    int connections = 0;
    benchhome::Home home;
    QString log;
    qint64 read = 0;
    QByteArray fresh; // the new connection
    QList<QByteArray> record;
    const char* name = nullptr;
    std::vector<double> ms, cpuMs, peak;
};

bool prepare(Case& c, const QString& root) {
    c.home.root = root;
    const QString shared = root + u"/shared"_s;
    if (!QDir().mkpath(c.home.config()) || !QDir().mkpath(c.home.programDir()) || !QDir().mkpath(shared))
        return false;
    // A folder every user may write: the log in it is read in place.
    if (::chmod(QFile::encodeName(shared).constData(), 0777) != 0)
        return false;
    c.log = shared + u"/modemlog.txt"_s;
    const QDateTime last(kToday.addDays(-1), QTime(12, 0));
    QFile out(c.log);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (int i = c.connections; i > 0; --i) {
        chunk += connectionBytes(last.addSecs(-qint64(i) * kGapSeconds));
        if (chunk.size() > (1 << 20) || i == 1) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    out.close();
    c.read = files::sizeOf(c.log);
    c.fresh = connectionBytes(last.addSecs(kGapSeconds));
    const QString ini = u"[ini]\nmodem="_s + c.log +
                        u"\ntelno=\"0570012345                    \"\ngridset=1\nktype=1\nheight=3870\n"
                        u"[user]\nverreg=4.2\nstart=1\n"_s;
    if (!writeBytes(c.home.config() + u"/dadu32raz.ini"_s, ini.toUtf8(), QIODevice::WriteOnly))
        return false;
    RoadRecord r;
    r.log = c.log;
    r.identity = files::identityOf(c.log);
    r.read = c.read;
    r.digest = files::sampleDigestOf(c.log, c.read);
    c.record = roadRecordLines(r);
    return !r.digest.isEmpty();
}

// The state before the run: the log as read plus one connection, the record
// of what was read, an empty history and archive.
bool reset(const Case& c) {
    bench::BenchServices sv(c.home.programDir());
    return ::truncate(QFile::encodeName(c.log).constData(), c.read) == 0 &&
           writeBytes(c.log, c.fresh, QIODevice::Append) && files::replaceLines(progressFile(sv), c.record) &&
           files::replaceLines(historyFile(sv), {}) && files::replaceLines(archiveFile(sv), {});
}

void printRow(const char* name, double ms, double cpu, double peak, int decimals = 1) {
    std::printf("| %-46s | %9.*f | %9.*f | %9.*f |\n", name, decimals, ms, decimals, cpu, decimals, peak);
}

} // namespace

int main() {
    QTemporaryDir dir;
    Case small{1'000, {}, {}, 0, {}, {}, "report, log read in place of 10^3 connections", {}, {}, {}};
    Case large{1'000'000, {}, {}, 0, {}, {}, "report, log read in place of 10^6 connections", {}, {}, {}};
    if (!prepare(small, dir.filePath(u"small"_s)) || !prepare(large, dir.filePath(u"large"_s))) {
        std::fprintf(stderr, "could not write the homes\n");
        return 1;
    }
    const QByteArray today = kToday.toString(Qt::ISODate).toLatin1();
    const std::vector<QByteArray> report{DOZU_BINARY, "--report", "--json", "--today", today};
    std::vector<Case*> order{&small, &large};
    std::mt19937 shuffle(38);
    // One round uncounted first, to bring the program and the logs into the cache.
    for (int i = -1; i < kRuns; ++i) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (Case* c : order) {
            if (!reset(*c)) {
                std::fprintf(stderr, "could not reset the home\n");
                return 1;
            }
            c->home.setEnvironment();
            const bench::ProcessRun r = bench::runMeasured(report);
            if (r.status != 0) {
                std::fprintf(stderr, "%s: the run failed (%d)\n", c->name, r.status);
                return 1;
            }
            // The new connection is in the history, and only it.
            bench::BenchServices sv(c->home.programDir());
            QList<QByteArray> history;
            if (!files::readLines(historyFile(sv), history) || history.size() != 1) {
                std::fprintf(stderr, "%s: the history holds %lld lines, not 1\n", c->name,
                             static_cast<long long>(history.size()));
                return 1;
            }
            if (i >= 0) {
                c->ms.push_back(r.ms);
                c->cpuMs.push_back(r.cpuMs);
                c->peak.push_back(r.peakMiB);
            }
        }
    }
    std::printf("\n### A report with one new connection on a log read in place (median of %d processes)\n\n", kRuns);
    std::printf("log sizes: %.1f MB and %.1f MB\n\n", double(small.read) / 1e6, double(large.read) / 1e6);
    std::printf("| %-46s | %9s | %9s | %9s |\n", "process", "ms", "cpu ms", "peak MiB");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------------------", "-----------", "-----------",
                "-----------");
    for (const Case* c : {&small, &large})
        printRow(c->name, bench::median(c->ms), bench::median(c->cpuMs), bench::median(c->peak));
    printRow("ratio", bench::median(large.ms) / bench::median(small.ms),
             bench::median(large.cpuMs) / bench::median(small.cpuMs),
             bench::median(large.peak) / bench::median(small.peak), 2);

    // A new user: no record, so the first report begins at the horizon and
    // reads (in batches) only the two billing periods it reaches back to.
    std::printf("\n### A new user's first report on the same logs (median of %d processes)\n\n", kFirstRuns);
    std::printf("| %-46s | %9s | %9s | %9s | %9s |\n", "process", "ms", "cpu ms", "peak MiB", "archive MB");
    std::printf("|%s|%s|%s|%s|%s|\n", "------------------------------------------------", "-----------", "-----------",
                "-----------", "-----------");
    for (Case* c : {&small, &large}) {
        std::vector<double> ms, cpu, peak;
        double archiveMB = 0;
        for (int i = 0; i < kFirstRuns; ++i) {
            bench::BenchServices sv(c->home.programDir());
            if (!reset(*c) || !files::removeFile(progressFile(sv))) {
                std::fprintf(stderr, "could not reset the home\n");
                return 1;
            }
            c->home.setEnvironment();
            const bench::ProcessRun r = bench::runMeasured(report);
            if (r.status != 0) {
                std::fprintf(stderr, "%s, first run: the run failed (%d)\n", c->name, r.status);
                return 1;
            }
            ms.push_back(r.ms);
            cpu.push_back(r.cpuMs);
            peak.push_back(r.peakMiB);
            archiveMB = double(files::sizeOf(archiveFile(sv))) / 1e6;
        }
        std::printf("| %-46s | %9.1f | %9.1f | %9.1f | %9.1f |\n",
                    c->connections == 1'000 ? "first report, 10^3 connections" : "first report, 10^6 connections",
                    bench::median(ms), bench::median(cpu), bench::median(peak), archiveMB);
    }
    return 0;
}
