#include "history/phone.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "history/inputs.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

QStringList decodedAll(const QList<QByteArray>& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QByteArray& l : lines)
        out.append(decodeCp932(l));
    return out;
}

} // namespace

std::optional<PhoneFields> phoneFields(QStringView line) {
    if (line.size() < kHistoryTailLength)
        return std::nullopt;
    // Year, month, day, then the connect and disconnect hour, minute, second,
    // all counted from the end of the line.
    static constexpr HistoryField kFields[9] = {
        kYearField,
        kMonthField,
        kDayField,
        kConnectField.part(kHourOffset, kClockPartLength),
        kConnectField.part(kMinuteOffset, kClockPartLength),
        kConnectField.part(kSecondOffset, kClockPartLength),
        kDisconnectField.part(kHourOffset, kClockPartLength),
        kDisconnectField.part(kMinuteOffset, kClockPartLength),
        kDisconnectField.part(kSecondOffset, kClockPartLength),
    };
    int value[9];
    for (int k = 0; k < 9; ++k) {
        const std::optional<int> v = digitValue(kFields[k].fromEndOf(line));
        if (!v)
            return std::nullopt;
        value[k] = *v;
    }
    PhoneFields f;
    f.date = value[0] * 10000 + value[1] * 100 + value[2];
    f.connect = fixedSeconds(3600 * value[3] + 60 * value[4] + value[5]);
    f.disconnect = fixedSeconds(3600 * value[6] + 60 * value[7] + value[8]);
    if (f.disconnect < f.connect)
        f.disconnect += kDay;
    return f;
}

QList<bool> phoneStrikes(const QStringList& otherLines, const QStringList& historyLines) {
    // Whether a history line is struck depends only on whether some midpoint
    // of its date falls into its range, so the midpoints are gathered by date
    // and sorted once; each history line is then one binary search.
    QHash<qint32, std::vector<Fixed>> midpoints;
    for (const QString& line : otherLines) {
        const std::optional<PhoneFields> f = phoneFields(line);
        if (!f)
            continue;
        const Fixed mid = f->connect + (f->disconnect - f->connect) / 2;
        if (mid % kFixedOne != 0)
            continue; // a half second never strikes
        midpoints[f->date].push_back(mid);
    }
    for (std::vector<Fixed>& m : midpoints)
        std::sort(m.begin(), m.end());

    QList<bool> struck(historyLines.size(), false);
    for (qsizetype j = 0; j < historyLines.size(); ++j) {
        const std::optional<PhoneFields> f = phoneFields(historyLines[j]);
        if (!f)
            continue;
        const auto found = midpoints.constFind(f->date);
        if (found == midpoints.cend())
            continue;
        const Fixed low = f->connect + kFixedOne;
        const Fixed high = f->disconnect + kFixedOne;
        const auto it = std::lower_bound(found->begin(), found->end(), low);
        struck[j] = it != found->end() && *it <= high;
    }
    return struck;
}

void phonechk(State& st, Services& sv) {
    // No other program, or a path that names the program's own files.
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    // The other program's file is only read, so a long line of it may be cut;
    // the history is written back and must be read whole.
    QStringList other;
    QList<QByteArray> history;
    if (!files::readTextLines(phonepath, other) || !files::readLines(st.msnlogpath, history))
        return;
    const QList<bool> struck = phoneStrikes(other, decodedAll(history));
    if (!struck.contains(true))
        return; // nothing to strike: the file stays exactly as it is

    // The kept lines go back as the bytes they were read as.
    QList<QByteArray> kept;
    kept.reserve(history.size());
    for (qsizetype j = 0; j < history.size(); ++j)
        if (!struck[j])
            kept.append(history[j]);
    if (!files::replaceLines(st.msnlogpath, kept))
        sv.message(u"msnlog.txt書き込み Error:step phonechk"_qs);
}

void loadphonelog(State& st, Services& sv) {
    st.phonelines.clear();
    st.phonecount = 0;
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    QStringList lines;
    if (!files::readTextLines(phonepath, lines, kHistoryCapacity)) {
        sv.message(u"phone.txtがﾛｰﾄﾞできませんでした"_qs);
        return;
    }
    st.phonelines = std::move(lines);
    st.phonecount = static_cast<qint16>(st.phonelines.size());
}
