#pragma once
// The other program's connections by date, each held as its midpoint, for the
// two tests a history line is put to: phonechk strikes it from the history,
// the day totals leave it out of its day.

#include "core/historyline.h"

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

    // Sorts what was added, for the searches below; called after the last
    // add. Once sealed, a second call changes nothing.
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
    // The number of a date, given in the order dates are first added; -1 for
    // a date not added.
    qint32 dateNumber(const DateKey& date) const;
    quint32 addDate(const DateKey& date);
    std::size_t slotOf(const DateKey& date) const;
    void growSlots();

    // Whether a midpoint of the date, of the given half, lies from `low` to
    // `high` half seconds.
    bool anyWithin(quint32 date, bool half, qint64 low, qint64 high) const;

    FieldsFrom from_;
    std::vector<DateKey> dates_;
    // Open addressing over the dates: each slot a date's number or -1; never
    // more than half of them taken.
    std::vector<qint32> slots_;
    int slotShift_ = 64;
    // Until sealed, how many midpoints each date has; then where its
    // midpoints start, with the end of the last one's after it.
    std::vector<quint32> firstOf_;
    // Each midpoint packed with its date, in the order added; once sealed,
    // by date and in order.
    std::vector<quint64> midpoints_;
    bool sealed_ = false;
};
