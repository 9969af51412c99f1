#pragma once
// The connection history file "msnlog.txt".

#include "core/files.h"
#include "core/historyline.h"
#include "core/services.h"
#include "core/state.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

// The 61-character history line of one record.
QString historyLine(const ConnRecord& record);

// For each line, whether it stays: the first occurrence of every distinct
// non-empty line does, every later copy and every empty line does not. Lines
// are compared as the bytes they were read as.
QList<bool> firstOccurrences(const files::LineBlock& lines);

// The history as one refresh reads it: once, under the lock, for msnlogchk,
// phonechk and loadmsnlog in turn. It stands for the file only while the
// file's stamp is the one it was read at (any write moves the stamp); a
// rewrite from it keeps its kept lines here, so the next step finds them
// without reading the file again.
struct HistoryRead {
    files::Stamp stamp;
    files::LineBlock lines;
    bool read = false; // `lines` are the file at `stamp`
    // Marks made ahead of the steps for the lines read at `marked`. Whether
    // they still hold for the lines held now is decided in one place alone
    // (marksFor, history/readahead.h).
    files::Stamp marked;
    std::optional<QList<bool>> firsts;       // firstOccurrences(lines)
    std::optional<std::vector<bool>> struck; // isStruck of each line, by the
    QString struckBy;                        // other program's read ahead of this file
};

// The history's lines: those `read` holds when they are the file as it is
// now, else read afresh into it. Nullptr when the file cannot be read or
// holds more lines than the table.
const files::LineBlock* historyLines(const QString& path, HistoryRead& read);

// Replaces the history with the lines of `read` that `keep` marks, as the
// bytes they were read as; on success `read` holds the file as it now is.
[[nodiscard]] bool rewriteHistory(const QString& path, HistoryRead& read, const QList<bool>& keep);

void appendmsnlog(State& st, Services& sv);
// What msnlogchk leaves in the table: the kept lines decoded, or an empty
// table when the caller loads it afresh right after (as the refresh cycle does).
enum class HistoryTable { Fill, LeaveEmpty };

// The repeats msnlogchk found and left to the strike that follows it, so the
// history is rewritten once, without the repeats and the struck lines alike;
// marks for the file as it was when they were made.
struct PendingRepeats {
    bool pending = false;
    files::Stamp stamp;
    QList<bool> keep; // for each line, whether it stays
};

// With `leave`, a rewrite it would make is left there instead, for phonechk
// and then dropRepeats.
// With `read`, the history is read there, or taken from there (see HistoryRead).
void msnlogchk(State& st, Services& sv, HistoryTable table = HistoryTable::Fill, PendingRepeats* leave = nullptr,
               HistoryRead* read = nullptr);
// Makes the rewrite still pending, when the strike had nothing to strike or
// could not write: msnlogchk once more, on the history as it now stands.
void dropRepeats(State& st, Services& sv, PendingRepeats& repeats, HistoryRead* read = nullptr);
void loadmsnlog(State& st, Services& sv, HistoryRead* read = nullptr);
