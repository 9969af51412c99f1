#pragma once
// What a refresh's steps may find done ahead of them, on threads of their own,
// while the steps before them wait for the disk: the other program's file
// read (it is only ever read), and the history's lines marked, with their
// repeats and with the lines the other program's connections strike. Nothing
// there writes, and the history is read on the steps' own thread, so its file
// operations come in the order of the steps. A step takes a mark only from
// marksFor, which alone decides whether it holds.

#include "history/msnlog.h"
#include "history/phone.h"

#include <QString>

#include <future>
#include <vector>

// The marks made ahead that hold for the lines `history` holds: the lines
// they were made for, the history not written since (any write moves its
// stamp). The strikes hold besides only for `other`, the other program's file
// read ahead to its end, that they were made from (only a read made ahead
// names its file). Null where no mark holds, for the step to make its own.
struct HeldMarks {
    const QList<bool>* firsts = nullptr;
    const std::vector<bool>* struck = nullptr;
};
HeldMarks marksFor(const HistoryRead& history, const OtherProgramRead* other = nullptr);

class ReadAhead {
public:
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for what is still running: the marks' thread reads the lines
    // held here until it ends.
    ~ReadAhead();

    // Begins reading the other program's file at `path` (readOtherProgramAhead).
    void readOther(const QString& path);
    // Reads the history at `path` as it is now, on this thread, and begins
    // marking its lines, after the other program's read when one was begun.
    // Only the first call does so.
    void markHistory(const QString& path);

    // Each is taken once, after waiting for its thread; what was not begun
    // is given empty, for the steps to read themselves.
    HistoryRead takeHistory();
    OtherProgramRead takeOther();

private:
    struct Marks {
        OtherProgramRead other;
        std::optional<QList<bool>> firsts;
        std::optional<std::vector<bool>> struck;
    };
    void finishMarks();

    HistoryRead history_;
    OtherProgramRead otherRead_; // the other program's read, once the marks are done
    std::future<OtherProgramRead> other_;
    std::future<Marks> marks_; // made from history_'s lines
    bool marking_ = false;
};
