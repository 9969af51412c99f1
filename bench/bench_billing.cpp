// Day totals over the largest history the program loads (10000 lines) against
// the largest other-program history (10000 lines), next to the time it takes
// only to read and decode the same two files. Prints both and their ratio.

#include "support_bench.h"
#include "support_historydata.h"

#include "billing/daysum.h"
#include "billing/period.h"
#include "core/files.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLines = 10000;
constexpr int kRounds = 50;
const QString kNumber = u"0570012345"_s;

// Lines of May 1997 (start day 1), every one in the period and to the selected
// number, so each one is timed and searched in the index: the slowest case.
QList<QByteArray> makeLines(QRandomGenerator& random, const QString& number) {
    QList<QByteArray> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const int day = 1 + int(random.bounded(31));
        const int from = int(random.bounded(86400));
        const int to = from + 1 + int(random.bounded(7200));
        lines.append(historybench::historyLineBytes(number, u"1997.05."_s + padNumber(day, 2), from, to));
    }
    return lines;
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    QRandomGenerator random(1997);
    const QString history = dir.filePath(u"msnlog.txt"_s);
    const QString other = dir.filePath(u"other.txt"_s);
    if (!files::replaceLines(history, makeLines(random, kNumber)) ||
        !files::replaceLines(other, makeLines(random, u"ﾃﾚﾎｰﾀﾞｲ"_s))) {
        std::fprintf(stderr, "cannot write the bench files\n");
        return 1;
    }

    State st;
    st.start = 1;
    st.telno = kNumber.leftJustified(30, u' ');
    setperiod(st, u"1997"_s, u"05"_s);

    bool loaded = true;
    QStringList otherLines;
    const double load = bench::bestMicros(kRounds, [&] {
        loaded = files::readTextLines(history, files::Decoding::Cp932, st.msnlines) &&
                 files::readTextLines(other, files::Decoding::Cp932, otherLines) && loaded;
    });
    st.phonelines = otherLines;
    if (!loaded || st.msnlines.size() != kLines || st.phonelines.size() != kLines) {
        std::fprintf(stderr, "cannot read the bench files back\n");
        return 1;
    }
    st.msncount = qint16(st.msnlines.size());
    st.phonecount = qint16(st.phonelines.size());

    const double sum = bench::bestMicros(kRounds, [&] { daysum(st); });

    Fixed total = 0;
    for (Fixed f : st.daytotal)
        total += f;
    std::printf("daysum, %d history lines against %d other lines\n", kLines, kLines);
    std::printf("  read and decode both files: %9.1f us\n", load);
    std::printf("  daysum:                     %9.1f us\n", sum);
    std::printf("  ratio daysum / loading:     %9.3f\n", sum / load);
    std::printf("  (total counted: %lld s, best of %d rounds)\n", static_cast<long long>(total / kFixedOne), kRounds);
    return 0;
}
