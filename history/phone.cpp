#include "history/phone.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "history/inputs.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

// The other program's connections by date: the midpoints that can strike (a
// half second never does), sorted for the search.
using Midpoints = QHash<qint32, std::vector<Fixed>>;

void addMidpoint(Midpoints& midpoints, QStringView line) {
    const std::optional<PhoneFields> f = phoneFields(line);
    if (!f)
        return;
    const Fixed mid = f->connect + (f->disconnect - f->connect) / 2;
    if (mid % kFixedOne != 0)
        return;
    midpoints[f->date].push_back(mid);
}

void sortMidpoints(Midpoints& midpoints) {
    for (std::vector<Fixed>& m : midpoints)
        std::sort(m.begin(), m.end());
}

// Whether a connection of the other program on the history line's date has
// its midpoint from one second after the line's start up to one second after its end.
bool struckBy(const Midpoints& midpoints, QStringView historyLine) {
    const std::optional<PhoneFields> f = phoneFields(historyLine);
    if (!f)
        return false;
    const auto found = midpoints.constFind(f->date);
    if (found == midpoints.cend())
        return false;
    const Fixed low = f->connect + kFixedOne;
    const Fixed high = f->disconnect + kFixedOne;
    const auto it = std::lower_bound(found->begin(), found->end(), low);
    return it != found->end() && *it <= high;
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
    // Every field lies inside a line this long and has a fixed width, so each
    // is read in place: all its characters must be digits.
    int value[9];
    const QChar* const end = line.data() + line.size();
    for (int k = 0; k < 9; ++k) {
        const QChar* c = end - kFields[k].fromEnd();
        int v = 0;
        for (qsizetype n = 0; n < kFields[k].length; ++n) {
            const unsigned digit = unsigned(c[n].unicode()) - u'0';
            if (digit > 9)
                return std::nullopt;
            v = v * 10 + int(digit);
        }
        value[k] = v;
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
    Midpoints midpoints;
    for (const QString& line : otherLines)
        addMidpoint(midpoints, line);
    sortMidpoints(midpoints);
    QList<bool> struck(historyLines.size(), false);
    for (qsizetype j = 0; j < historyLines.size(); ++j)
        struck[j] = struckBy(midpoints, historyLines[j]);
    return struck;
}

void phonechk(State& st, Services& sv, OtherProgramRead* read) {
    // No other program, or a path that names the program's own files.
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    // Both files are streamed, one line in memory at a time: only the other
    // program's midpoints and one mark for each history line are kept, so a
    // large file of either costs little memory. Nothing is written unless both
    // were read to their ends and a line is struck. The other program's file
    // is only read, so a long line of it may be cut; the history is written
    // back and must be read whole.
    QString scratch;
    Midpoints midpoints;
    OtherProgramRead kept;
    if (files::forEachLine(phonepath, [&](QByteArrayView line) {
            if (read && !kept.overCapacity) {
                if (kept.lines.size() < kHistoryCapacity) {
                    kept.lines.append(decodeCp932(line));
                    addMidpoint(midpoints, kept.lines.constLast());
                    return true;
                }
                // One line more than the table holds: none is kept.
                kept.overCapacity = true;
                kept.lines = QStringList();
            }
            addMidpoint(midpoints, decodeCp932(line, scratch));
            return true;
        }) != files::ReadEnd::Completed)
        return;
    if (read) {
        kept.complete = true;
        *read = std::move(kept);
    }
    sortMidpoints(midpoints);
    std::vector<bool> struck;
    bool anyStruck = false;
    if (files::forEachWholeLine(st.msnlogpath, [&](QByteArrayView line) {
            struck.push_back(struckBy(midpoints, decodeCp932(line, scratch)));
            anyStruck = anyStruck || struck.back();
            return true;
        }) != files::ReadEnd::Completed)
        return;
    if (!anyStruck)
        return; // nothing to strike: the file stays exactly as it is

    // The kept lines go back as the bytes they were read as, from a second
    // read under the same lock. Should that read fail, or the file no longer
    // have the lines the marks were made for, it is left as it is, as after a
    // failed first read.
    bool readAgain = true;
    const bool replaced = files::replaceLinesFrom(st.msnlogpath, [&](const files::LineSink& put) {
        std::size_t j = 0;
        bool putFailed = false;
        const files::ReadEnd end = files::forEachWholeLine(st.msnlogpath, [&](QByteArrayView line) {
            if (j >= struck.size()) {
                readAgain = false;
                return false;
            }
            if (struck[j++] || put(line))
                return true;
            putFailed = true;
            return false;
        });
        if (putFailed)
            return false;
        readAgain = readAgain && end == files::ReadEnd::Completed && j == struck.size();
        return readAgain;
    });
    if (!replaced && readAgain)
        sv.message(u"msnlog.txt書き込み Error:step phonechk"_qs);
}

void loadphonelog(State& st, Services& sv, OtherProgramRead* read) {
    st.phonelines.clear();
    st.phonecount = 0;
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    QStringList lines;
    bool loaded;
    if (read && read->complete) {
        loaded = !read->overCapacity;
        lines = std::exchange(read->lines, {});
    } else {
        loaded = files::readTextLines(phonepath, lines, kHistoryCapacity);
    }
    if (!loaded) {
        sv.message(u"phone.txtがﾛｰﾄﾞできませんでした"_qs);
        return;
    }
    st.phonelines = std::move(lines);
    st.phonecount = static_cast<qint16>(st.phonelines.size());
}
