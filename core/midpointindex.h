#pragma once
// The other program's connections by date, each held as its midpoint, for the
// two tests a history line is put to: phonechk strikes it from the history,
// the day totals leave it out of its day.

#include "core/historyline.h"

#include <QHash>
#include <QStringView>
#include <vector>

class MidpointIndex {
public:
    // `from` says where the fields of the other program's lines and of the
    // lines looked up are found.
    explicit MidpointIndex(FieldsFrom from) : from_(from) {}

    // Adds the connection of one line of the other program; a line whose
    // times cannot be read adds nothing.
    void add(QStringView otherLine);
    // The same for a line already read.
    void add(const TimedLine& other);

    // Sorts what was added, for the searches below; called once, after the last add.
    void seal();

    // Both tests take a line with its `seconds` as connectionSeconds read them
    // from the same end, so the line is long enough to hold its date, or the
    // line as timedLine read it; S and E are its connect and disconnect seconds.
    //
    // phonechk's rule: a connection of the same date has its midpoint M on a
    // whole second with S + 1 <= M <= E + 1.
    bool strikes(QStringView line, const ConnectionSeconds& seconds) const;
    bool strikes(const TimedLine& line) const;

    // The day totals' rule: a connection of the same date has its midpoint
    // strictly inside the line's connection, S < M < E, a half second included.
    bool excludes(QStringView line, const ConnectionSeconds& seconds) const;
    bool excludes(const TimedLine& line) const;

private:
    // The midpoints of one date, sorted: those on a whole second apart from
    // those on a half, since only the first can strike.
    struct Midpoints {
        std::vector<Fixed> whole;
        std::vector<Fixed> half;
    };

    const Midpoints* midpointsOf(const DateKey& date) const;

    FieldsFrom from_;
    QHash<DateKey, Midpoints> byDate_;
    bool sealed_ = false;
};
