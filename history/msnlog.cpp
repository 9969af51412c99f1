#include "history/msnlog.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "history/olderhistory.h"
#include "history/readahead.h"

#include <QHashFunctions>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the parts of a stamp "MM-DD-YYYY HH:MM:SS" start.
constexpr qsizetype kStampMonth = 0;
constexpr qsizetype kStampDay = 3;
constexpr qsizetype kStampYear = 6;
constexpr qsizetype kStampTime = 11;

} // namespace

QString historyLine(const ConnRecord& record) {
    // Stamps are "MM-DD-YYYY HH:MM:SS"; the line stores the date as YYYY.MM.DD.
    const QStringView connect(record.connectStamp);
    const QStringView disconnect(record.disconnectStamp);
    const QStringView number = QStringView(record.number).left(kNumberField.length);
    const QStringView after[] = {
        connect.mid(kStampYear, kYearField.length),
        kDateSeparator,
        connect.mid(kStampMonth, kMonthField.length),
        kDateSeparator,
        connect.mid(kStampDay, kDayField.length),
        kDateTimeSeparator,
        connect.mid(kStampTime, kConnectField.length),
        kTimeSeparator,
        disconnect.mid(kStampTime, kDisconnectField.length),
    };
    // Put together in place, with one allocation for the line: a log brings
    // up to 999 of them at once.
    qsizetype size = kNumberField.length;
    for (const QStringView part : after)
        size += part.size();
    QString line(size, Qt::Uninitialized);
    QChar* out = std::copy(number.begin(), number.end(), line.data());
    out = std::fill_n(out, kNumberField.length - number.size(), QChar(u' '));
    for (const QStringView part : after)
        out = std::copy(part.begin(), part.end(), out);
    return line;
}

QList<bool> firstOccurrences(const files::LineBlock& lines) {
    // The table holds line numbers and compares the lines themselves, so it
    // allocates once for all lines, never once a line.
    const qsizetype count = lines.size();
    QList<bool> keep(count, false);
    size_t tableSize = 16;
    while (tableSize < size_t(count) * 2)
        tableSize *= 2;
    const size_t mask = tableSize - 1;
    constexpr qsizetype kFree = -1;
    std::vector<qsizetype> table(tableSize, kFree);
    const size_t seed = QHashSeed::globalSeed();
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView line = lines[i];
        if (line.isEmpty())
            continue;
        size_t slot = qHash(line, seed) & mask;
        while (table[slot] != kFree && lines[table[slot]] != line)
            slot = (slot + 1) & mask;
        if (table[slot] == kFree) {
            table[slot] = i;
            keep[i] = true;
        }
    }
    return keep;
}

void appendmsnlog(State& st, Services& sv) {
    QList<QByteArray> lines;
    lines.reserve(st.connlog.size());
    for (const ConnRecord& record : std::as_const(st.connlog)) {
        if (record.connectStamp.isEmpty())
            break;
        lines.append(encodeCp932(historyLine(record)));
    }
    // The append is all or nothing and creates a missing file, so the history
    // exists afterwards and is never left with a torn line; past the table,
    // its oldest lines move to the older history first. One retry covers a
    // passing failure; a second failure leaves the history's lines as they
    // were, though the older history may have them too by then.
    const QString path = historyFile(sv);
    const QString older = olderHistoryFile(sv);
    if (appendWithMove(path, older, lines) || appendWithMove(path, older, lines)) {
        st.connlogpending = false;
        return;
    }
    st.checkedhistory = {};
    noteFailure(st, u"the history could not be written: "_s + path);
}

const files::LineBlock* historyLines(const QString& path, HistoryRead& read) {
    const files::Stamp now = files::stampOf(path);
    if (read.read && now.identity.valid && now == read.stamp)
        return &read.lines;
    read.read = false;
    read.stamp = now;
    if (!files::readLineBlock(path, read.lines, kHistoryCapacity))
        return nullptr;
    read.read = now.identity.valid;
    return &read.lines;
}

bool rewriteHistory(const QString& path, HistoryRead& read, const QList<bool>& keep) {
    const files::LineBlock& lines = read.lines;
    const bool replaced = files::replaceLinesFrom(path, [&](const files::LineSink& put) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (keep[i] && !put(lines[i]))
                return false;
        return true;
    });
    if (!replaced)
        return false;
    read.lines = lines.kept(keep);
    read.stamp = files::stampOf(path);
    read.read = read.stamp.identity.valid;
    return true;
}

namespace {

// The history without the lines `keep` lets go, or the step's message.
void rewriteKept(State& st, Services& sv, HistoryRead& read, const QList<bool>& keep, bool checked) {
    if (!rewriteHistory(st.msnlogpath, read, keep)) {
        sv.message(u"msnlog.txt書き込みerror:step by msnlogchk"_s);
        return;
    }
    if (checked)
        st.checkedhistory = read.stamp;
}

} // namespace

void msnlogchk(State& st, Services& sv, HistoryTable table, PendingRepeats* leave, HistoryRead* read) {
    st.msnlines.clear();
    st.msncount = 0;
    st.msnlogpath = historyFile(sv);
    // Checked already and not touched since (the steps run under the lock,
    // and any write moves the stamp): it holds no repeat, and nobody wants
    // the table.
    const files::Stamp checked = std::exchange(st.checkedhistory, {});
    if (table == HistoryTable::LeaveEmpty && checked.identity.valid && files::stampOf(st.msnlogpath) == checked)
        return;
    // A missing or unreadable file, one longer than the table, or one with a
    // line too long to write back, is left alone: from there on, repeats
    // stay. The program itself never makes the history longer than the table.
    HistoryRead own;
    HistoryRead& history = read ? *read : own;
    const files::LineBlock* found = historyLines(st.msnlogpath, history);
    if (!found || found->cut() || found->size() > kHistoryCapacity)
        return;
    const files::LineBlock& lines = *found;

    // The bytes as read are what is written back, so a line the code page
    // cannot express is neither altered nor taken for another line.
    const qsizetype count = lines.size();
    const QList<bool>* ahead = marksFor(history).firsts;
    QList<bool> keep = ahead ? *ahead : firstOccurrences(lines);
    // A line the older history holds already is a repeat as well. When that
    // cannot be told, the check is not taken for done.
    const bool olderChecked = dropMovedLines(olderHistoryFile(sv), lines, keep);
    if (table == HistoryTable::Fill) {
        st.msnlines.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            st.msnlines.append(keep[i] ? decodeCp932(lines[i]) : QString());
        st.msncount = static_cast<qint16>(count);
    }

    // Nothing repeated and every line already ended in CR LF: the file is what
    // a rewrite would make, so it is left as it is (no needless disk writes).
    if (!keep.contains(false) && files::sizeMatchesLines(st.msnlogpath, lines)) {
        if (olderChecked)
            st.checkedhistory = history.stamp;
        return;
    }
    if (leave) {
        *leave = PendingRepeats{true, history.stamp, keep};
        return;
    }
    rewriteKept(st, sv, history, keep, olderChecked);
}

void dropRepeats(State& st, Services& sv, PendingRepeats& repeats, HistoryRead* read) {
    // Checked afresh under the same lock: the file as it stands now is the
    // one de-duplicated.
    if (std::exchange(repeats.pending, false))
        msnlogchk(st, sv, HistoryTable::LeaveEmpty, nullptr, read);
}

void loadmsnlog(State& st, Services& sv, HistoryRead* read) {
    st.msnlines.clear();
    st.msncount = 0;
    st.msnlogpath = historyFile(sv);
    HistoryRead own;
    const files::LineBlock* lines = historyLines(st.msnlogpath, read ? *read : own);
    if (!lines) {
        sv.message(messageLines({u"msnlog.txtを開けませんでした。"_s, u"パスを確認してください"_s}));
        return;
    }
    // For reading only: a line past the bound is its first bytes, decoded.
    st.msnlines.reserve(lines->size());
    for (qsizetype i = 0; i < lines->size(); ++i)
        st.msnlines.append(decodeCp932((*lines)[i]));
    st.msncount = static_cast<qint16>(st.msnlines.size());
}
