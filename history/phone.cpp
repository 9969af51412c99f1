#include "history/phone.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "core/midpointindex.h"
#include "history/inputs.h"
#include "history/readahead.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A line's date and seconds read from its end: in place from its bytes where
// they show where its characters lie, else from its decoded text.
std::optional<TimedLine> timedFromEnd(QByteArrayView line) {
    const TimedTail tail = timedLineFromEnd(line);
    if (tail.inLayout)
        return tail.timed;
    return timedLine(decodeCp932(line), FieldsFrom::End);
}

// A line of the other program's file as the table keeps it, decoded into
// `scratch`. The day totals read its fields from the start, so a line shorter
// than a history line is never read there: it keeps its place in the table,
// blank, and is never decoded. It cannot be that long in characters unless it
// is in bytes.
QStringView tableLine(QByteArrayView line, QString& scratch) {
    if (line.size() < kHistoryLineLength)
        return {};
    const QStringView text = decodeCp932(line, scratch);
    return text.size() < kHistoryLineLength ? QStringView() : text;
}

// Reads the other program's file to its end, adding each line's connection
// to `midpoints`; with `kept`, its lines are kept too, while they fit the
// table, for loadphonelog.
bool readOtherProgram(const QString& path, MidpointIndex& midpoints, OtherProgramRead* kept) {
    QString scratch;
    const files::ReadEnd end = files::forEachLine(path, [&](QByteArrayView line) {
        addOtherConnection(midpoints, line);
        if (!kept || kept->overCapacity)
            return true;
        if (kept->lines.size() == kHistoryCapacity) {
            // One line more than the table holds: none is kept.
            kept->overCapacity = true;
            kept->lines = TextLines();
            return true;
        }
        // Room for as many ends as are kept, at once: growing step by step
        // would move the table again and again. The text grows as it comes,
        // each line decoded straight into one buffer for all of them.
        if (kept->lines.isEmpty())
            kept->lines.reserve(kHistoryCapacity, 0);
        kept->lines.append(tableLine(line, scratch));
        return true;
    });
    if (kept) {
        kept->complete = end == files::ReadEnd::Completed;
        kept->lines.squeeze();
    }
    return end == files::ReadEnd::Completed;
}

// The history without its struck lines, as the bytes they were read as.
// False when a line could not be put, or the history could not be read
// again or no longer has the lines the marks were made for (`sameLines`
// false): then it is left as it is.
bool keepUnstruck(const QString& history, const std::vector<bool>& struck, const files::LineSink& put,
                  bool& sameLines) {
    std::size_t j = 0;
    bool putFailed = false;
    const files::ReadEnd end = files::forEachWholeLine(history, [&](QByteArrayView line) {
        if (j >= struck.size())
            return false;
        if (struck[j++] || put(line))
            return true;
        putFailed = true;
        return false;
    });
    // A line that could not be written is the rewrite's failure, and said.
    if (putFailed)
        return false;
    sameLines = end == files::ReadEnd::Completed && j == struck.size();
    return sameLines;
}

} // namespace

void addOtherConnection(MidpointIndex& midpoints, QByteArrayView otherLine) {
    if (const std::optional<TimedLine> timed = timedFromEnd(otherLine))
        midpoints.add(*timed);
}

bool isStruck(const MidpointIndex& midpoints, QByteArrayView historyLine) {
    const std::optional<TimedLine> timed = timedFromEnd(historyLine);
    return timed && midpoints.strikes(*timed);
}

QList<bool> phoneStrikes(const QList<QByteArray>& otherLines, const QList<QByteArray>& historyLines) {
    // Whether a history line is struck depends only on whether some midpoint
    // of its date falls into its range, so the midpoints are gathered by date
    // and sorted once; each history line is then one binary search.
    MidpointIndex midpoints(FieldsFrom::End);
    for (const QByteArray& line : otherLines)
        addOtherConnection(midpoints, line);
    midpoints.seal();
    QList<bool> struck;
    struck.reserve(historyLines.size());
    for (const QByteArray& line : historyLines)
        struck.append(isStruck(midpoints, line));
    return struck;
}

std::optional<std::vector<bool>> lineStrikes(const MidpointIndex& midpoints, const files::LineBlock& lines) {
    if (lines.cut())
        return std::nullopt; // a line too long to write back
    std::vector<bool> struck;
    struck.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        struck.push_back(isStruck(midpoints, lines[i]));
    return struck;
}

namespace {

// For each history line, whether the midpoints strike it: from the lines
// `history` holds, or, for a history longer than the table, streamed from the
// file one line at a time. Nullopt when the history cannot be read whole.
std::optional<std::vector<bool>> strikesOf(const QString& path, const MidpointIndex& midpoints,
                                           const files::LineBlock* lines) {
    if (lines)
        return lineStrikes(midpoints, *lines);
    std::vector<bool> struck;
    if (files::forEachWholeLine(path, [&](QByteArrayView line) {
            struck.push_back(isStruck(midpoints, line));
            return true;
        }) != files::ReadEnd::Completed)
        return std::nullopt;
    return struck;
}

} // namespace

OtherProgramRead readOtherProgramAhead(const QString& path) {
    OtherProgramRead read;
    MidpointIndex midpoints(FieldsFrom::End);
    readOtherProgram(path, midpoints, &read);
    read.path = path;
    read.midpoints = std::move(midpoints);
    return read;
}

void phonechk(State& st, Services& sv, OtherProgramRead* read, PendingRepeats* repeats, HistoryRead* history) {
    // No other program, or a path that names the program's own files.
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    // The other program's file is streamed, one line in memory at a time:
    // only its midpoints are kept, so a large file costs little memory. The
    // history is taken as the refresh read it, one buffer for all its lines
    // while it fits the table, and streamed too when it is longer. Nothing is
    // written unless both were read to their ends and a line is struck. The
    // other program's file is only read, so a long line of it may be cut; the
    // history is written back and must be read whole.
    MidpointIndex midpoints(FieldsFrom::End);
    bool otherRead;
    if (read && read->midpoints && read->path == phonepath) {
        midpoints = *std::exchange(read->midpoints, std::nullopt);
        otherRead = read->complete;
    } else {
        OtherProgramRead kept;
        otherRead = readOtherProgram(phonepath, midpoints, read ? &kept : nullptr);
        if (read)
            *read = std::move(kept);
    }
    if (!otherRead)
        return;
    HistoryRead own;
    HistoryRead& historyRead = history ? *history : own;
    const files::LineBlock* lines = historyLines(st.msnlogpath, historyRead);
    // `read` names its file only when it was read ahead, so marks made from
    // it hold for that read's midpoints alone.
    std::optional<std::vector<bool>> marks;
    if (const std::vector<bool>* ahead = marksFor(historyRead, read).struck) {
        marks = *ahead;
    } else {
        midpoints.seal();
        marks = strikesOf(st.msnlogpath, midpoints, lines);
    }
    if (!marks || std::find(marks->begin(), marks->end(), true) == marks->end())
        return; // nothing to strike: the file stays exactly as it is
    std::vector<bool>& struck = *marks;

    // Repeats found in this very file go in the same rewrite: a line is kept
    // when it is neither struck nor a repeat, whichever is dropped first.
    const bool withRepeats = repeats && repeats->pending && repeats->keep.size() == qsizetype(struck.size()) &&
                             files::stampOf(st.msnlogpath) == repeats->stamp;
    if (withRepeats)
        for (std::size_t j = 0; j < struck.size(); ++j)
            struck[j] = struck[j] || !repeats->keep[qsizetype(j)];

    // The kept lines go back as the bytes they were read as: from the lines
    // read above, or from a second read under the same lock.
    bool sameLines = true;
    bool replaced = false;
    if (lines) {
        QList<bool> keep(lines->size());
        for (qsizetype i = 0; i < lines->size(); ++i)
            keep[i] = !struck[std::size_t(i)];
        replaced = rewriteHistory(st.msnlogpath, historyRead, keep);
    } else {
        replaced = files::replaceLinesFrom(st.msnlogpath, [&](const files::LineSink& put) {
            return keepUnstruck(st.msnlogpath, struck, put, sameLines);
        });
    }
    if (!replaced && sameLines)
        sv.message(u"msnlog.txt書き込み Error:step phonechk"_s);
    if (replaced && withRepeats)
        repeats->pending = false;
}

void loadphonelog(State& st, Services& sv, OtherProgramRead* read) {
    st.phonelines.clear();
    st.phonecount = 0;
    const QString phonepath = phoneInput(st, sv);
    if (phonepath.isEmpty())
        return;
    TextLines lines;
    bool loaded;
    if (read && read->complete) {
        loaded = !read->overCapacity;
        lines = std::exchange(read->lines, {});
    } else {
        QStringList decoded;
        loaded = files::readTextLines(phonepath, files::Decoding::Cp932, decoded, kHistoryCapacity);
        // The same table as after phonechk: a line too short for the day
        // totals is kept blank.
        lines.reserve(decoded.size(), 0);
        for (const QString& line : decoded)
            lines.append(line.size() < kHistoryLineLength ? QStringView() : QStringView(line));
    }
    if (!loaded) {
        sv.message(u"phone.txtがﾛｰﾄﾞできませんでした"_s);
        return;
    }
    st.phonelines = std::move(lines);
    st.phonecount = static_cast<qint16>(st.phonelines.size());
}
