#include "history/phone.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "core/midpointindex.h"
#include "history/inputs.h"

#include <utility>
#include <vector>

namespace {

// Whether a connection of the other program on the history line's date has
// its midpoint from one second after the line's start up to one second after its end.
bool struckBy(const MidpointIndex& midpoints, QStringView historyLine) {
    const std::optional<TimedLine> timed = timedLine(historyLine, FieldsFrom::End);
    return timed && midpoints.strikes(*timed);
}

// A line's date and seconds read from its end: in place from its bytes where
// they show where its characters lie, else from its text, which `text` gives.
template <typename Text> std::optional<TimedLine> timedFromEnd(QByteArrayView line, const Text& text) {
    const TailOfBytes tail = timedLineFromEnd(line);
    if (tail.placed)
        return tail.timed;
    return timedLine(text(), FieldsFrom::End);
}

} // namespace

QList<bool> phoneStrikes(const QStringList& otherLines, const QStringList& historyLines) {
    // Whether a history line is struck depends only on whether some midpoint
    // of its date falls into its range, so the midpoints are gathered by date
    // and sorted once; each history line is then one binary search.
    MidpointIndex midpoints(FieldsFrom::End);
    for (const QString& line : otherLines)
        midpoints.add(line);
    midpoints.seal();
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
    MidpointIndex midpoints(FieldsFrom::End);
    OtherProgramRead kept;
    if (files::forEachLine(phonepath, [&](QByteArrayView line) {
            if (read && !kept.overCapacity) {
                if (kept.lines.size() < kHistoryCapacity) {
                    // Room for as many as are kept, at once: growing
                    // step by step would move the list again and again.
                    if (kept.lines.isEmpty())
                        kept.lines.reserve(kHistoryCapacity);
                    kept.lines.append(decodeCp932(line));
                    if (const auto timed = timedFromEnd(line, [&] { return QStringView(kept.lines.constLast()); }))
                        midpoints.add(*timed);
                    return true;
                }
                // One line more than the table holds: none is kept.
                kept.overCapacity = true;
                kept.lines = QStringList();
            }
            if (const auto timed = timedFromEnd(line, [&] { return decodeCp932(line, scratch); }))
                midpoints.add(*timed);
            return true;
        }) != files::ReadEnd::Completed)
        return;
    if (read) {
        kept.complete = true;
        *read = std::move(kept);
    }
    midpoints.seal();
    std::vector<bool> struck;
    bool anyStruck = false;
    if (files::forEachWholeLine(st.msnlogpath, [&](QByteArrayView line) {
            const auto timed = timedFromEnd(line, [&] { return decodeCp932(line, scratch); });
            struck.push_back(timed && midpoints.strikes(*timed));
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
