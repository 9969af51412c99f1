#pragma once
// The older history "msnlog.old": the lines that left the history file to
// keep it within its table. The history's oldest lines move there whole, in
// the same layout, and it is kept in date order, so its last line carries its
// newest date. A line whose date is later than that cannot be there: that is
// what keeps a refresh from reading it while the history's lines are newer
// than all of it, as they are unless a rebuild or a late log brings old ones.

#include "core/files.h"
#include "core/services.h"
#include "core/state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>

#include <array>
#include <compare>
#include <optional>

// How many lines a move leaves in the history, at most: room for a good many
// appends before the next move, so that a refresh at the cap does not rewrite
// the history each time.
inline constexpr qsizetype kHistoryKeptAtMove = 9000;

// The date a line is ordered by: characters 31 to 40 ("YYYY.MM.DD"), as their
// bytes. A line that is not in the history's layout still gets one key of its
// own, the same for the same bytes, so the order and the checks that rely on
// it hold for any line.
struct LineKey {
    std::array<char, 10> text{};
    qsizetype size = 0;
    auto operator<=>(const LineKey&) const = default;
};
LineKey lineKey(QByteArrayView line);

// The older history's newest key, from its last line alone.
struct NewestKey {
    enum class Found { Absent, Read, Failed } found = Found::Absent;
    LineKey key; // when Read
};
NewestKey newestOlderKey(const QString& older);

// Which of `candidates` the older history holds, streamed from it one line at
// a time; nullopt when it cannot be read to its end.
std::optional<QSet<QByteArray>> olderHolds(const QString& older, const QSet<QByteArray>& candidates);

// For the lines `keep` marks, unmarks those the older history holds already:
// a connection appended again after its first copy moved. Only lines no
// later than the older history's newest date are looked for, and the file is
// read only when there is one. False when it would have to be read and could
// not: then the marks stay as they were.
[[nodiscard]] bool dropMovedLines(const QString& older, const files::LineBlock& lines, QList<bool>& keep);

// Appends `added` to the history at `history`. When that would take it past
// its table, its oldest lines (by date, in their order; `added` included)
// first go to the older history, without the ones it holds already, until the
// history keeps at most kHistoryKeptAtMove of them and the older history's
// dates all come before the history's. The older history gets them first,
// flushed; then the history is replaced atomically, with `added` in it. A kill
// between the two leaves lines in both, which the next append or msnlogchk
// finds in the older history and drops. False when nothing was appended (the
// older history may have gained the lines, all of them still in the history).
[[nodiscard]] bool appendWithMove(const QString& history, const QString& older, const QList<QByteArray>& added);

// Loads into `msnolder` the older history's lines of the months on display
// (the display month and the one after it, whatever the start day; before a
// period is set, the months around today) that the loaded history lacks.
// Nothing is read when those months are all later than its newest date.
void loadolderhistory(State& st, Services& sv);
