/*
 * Runs the read of the other program's file and the marking of the history on std::async threads.
 * When readOther comes before markHistory, the marking thread takes over that read and computes
 * strikes from it; otherwise it marks repeats alone. Both take calls go through finishMarks, which
 * waits for that thread and moves its results into the members.
 */
#include "history/readahead.h"

#include "core/files.h"

#include <utility>

HeldMarks marksFor(const HistoryRead& history, const OtherProgramRead* other) {
    HeldMarks held;
    if (!history.read || !history.marked.identity.valid || history.marked != history.stamp)
        return held;
    // Both pointers reach into `history`, so they hold only while it stays in place unchanged.
    if (history.firsts)
        held.firsts = &*history.firsts;
    if (history.struck && other && other->complete && other->path == history.struckBy)
        held.struck = &*history.struck;
    return held;
}

ReadAhead::~ReadAhead() {
    if (marks_.valid())
        marks_.wait();
}

void ReadAhead::readOther(const QString& path) {
    other_ = std::async(std::launch::async, readOtherProgramAhead, path);
}

void ReadAhead::markHistory(const QString& path) {
    if (std::exchange(marking_, true))
        return;
    // The lines stay where they are until the marks are done: the thread
    // only reads them, and nothing else touches them meanwhile.
    if (!historyLines(path, history_))
        return;
    // The move leaves other_ invalid; after the early return above it stays for takeOther to
    // collect.
    marks_ =
        std::async(std::launch::async, [&lines = std::as_const(history_.lines), other = std::move(other_)]() mutable {
            Marks m;
            m.firsts = firstOccurrences(lines);
            if (!other.valid())
                return m;
            m.other = other.get();
            // Made whatever the read came to: marksFor decides whether they hold.
            if (m.other.midpoints) {
                m.other.midpoints->seal();
                m.struck = lineStrikes(*m.other.midpoints, lines);
            }
            return m;
        });
}

void ReadAhead::finishMarks() {
    if (!marks_.valid())
        return;
    Marks m = marks_.get();
    history_.marked = history_.stamp;
    history_.firsts = std::move(m.firsts);
    if (m.struck) {
        history_.struck = std::move(m.struck);
        // Copied before the read is moved away below.
        history_.struckBy = m.other.path;
    }
    otherRead_ = std::move(m.other);
}

HistoryRead ReadAhead::takeHistory() {
    finishMarks();
    return std::exchange(history_, HistoryRead{});
}

OtherProgramRead ReadAhead::takeOther() {
    finishMarks();
    // Still valid only when no marking thread took the read over.
    if (other_.valid())
        return other_.get();
    return std::exchange(otherRead_, OtherProgramRead{});
}
