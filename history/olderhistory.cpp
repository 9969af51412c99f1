#include "history/olderhistory.h"

#include "core/codec.h"
#include "core/historyline.h"
#include "core/programfiles.h"
#include "core/text.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the date stands and how far the line must be plain ASCII for its
// bytes to be its characters up to there.
constexpr qsizetype kKeyAt = kYearField.at;
constexpr qsizetype kKeyEnd = kDayField.at + kDayField.length;

LineKey keyOf(QByteArrayView bytes) {
    LineKey key;
    key.size = std::min<qsizetype>(bytes.size(), qsizetype(key.text.size()));
    if (key.size > 0)
        std::memcpy(key.text.data(), bytes.data(), size_t(key.size));
    return key;
}

// The tail of the older history to look for its last line in: a few of its
// lines, whatever their length.
constexpr qint64 kTailBytes = 8192;

} // namespace

LineKey lineKey(QByteArrayView line) {
    const qsizetype plain = std::min(line.size(), kKeyEnd);
    if (std::all_of(line.begin(), line.begin() + plain, [](char c) { return uchar(c) < 0x80; }))
        return keyOf(line.sliced(std::min(kKeyAt, line.size()), std::max<qsizetype>(0, plain - kKeyAt)));
    const QString text = decodeCp932(line);
    return keyOf(encodeCp932(QStringView(text).mid(kKeyAt, kKeyEnd - kKeyAt)));
}

NewestKey newestOlderKey(const QString& older) {
    NewestKey newest;
    const qint64 size = files::sizeOf(older);
    if (size < 0) {
        newest.found = files::exists(older) ? NewestKey::Found::Failed : NewestKey::Found::Absent;
        return newest;
    }
    // Its last line is its newest, as every move keeps it in date order. A
    // tail without one whole line in it is read through from the start.
    const qint64 from = std::max<qint64>(0, size - kTailBytes);
    std::optional<LineKey> last;
    bool first = true;
    const auto take = [&](QByteArrayView line) {
        const bool partial = std::exchange(first, false) && from > 0;
        if (!partial && !line.isEmpty())
            last = lineKey(line);
        return true;
    };
    files::ReadEnd end = files::forEachLineIn(older, {from, -1, false}, take);
    if (end == files::ReadEnd::Completed && !last && from > 0) {
        std::optional<LineKey> most;
        end = files::forEachLine(older, [&](QByteArrayView line) {
            if (!line.isEmpty())
                most = std::max(most.value_or(LineKey{}), lineKey(line));
            return true;
        });
        last = most;
    }
    if (end != files::ReadEnd::Completed) {
        newest.found = NewestKey::Found::Failed;
        return newest;
    }
    if (last) {
        newest.found = NewestKey::Found::Read;
        newest.key = *last;
    }
    return newest;
}

std::optional<QSet<QByteArray>> olderHolds(const QString& older, const QSet<QByteArray>& candidates) {
    QSet<QByteArray> found;
    if (candidates.isEmpty())
        return found;
    const files::ReadEnd end = files::forEachLine(older, [&](QByteArrayView line) {
        const auto at = candidates.constFind(line.toByteArray());
        if (at != candidates.cend())
            found.insert(*at);
        return found.size() < candidates.size();
    });
    if (end == files::ReadEnd::Failed)
        return std::nullopt;
    return found;
}

bool dropMovedLines(const QString& older, const files::LineBlock& lines, QList<bool>& keep) {
    const NewestKey newest = newestOlderKey(older);
    if (newest.found == NewestKey::Found::Absent)
        return true;
    QSet<QByteArray> candidates;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (keep[i] && (newest.found == NewestKey::Found::Failed || lineKey(lines[i]) <= newest.key))
            candidates.insert(lines[i].toByteArray());
    if (candidates.isEmpty())
        return true;
    const std::optional<QSet<QByteArray>> held = olderHolds(older, candidates);
    if (!held)
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (keep[i] && held->contains(lines[i].toByteArray()))
            keep[i] = false;
    return true;
}

namespace {

struct Moving {
    QList<QByteArrayView> lines; // in the order they are written, by date
    QList<QByteArrayView> kept;  // what the history keeps, in its order
};

// Splits the history and the added lines into what moves and what stays.
// What moves is everything up to the newest date that leaves at most
// kHistoryKeptAtMove lines, and never less than the older history's dates,
// so that it stays in date order with the history after it.
std::optional<Moving> splitOldest(const QList<QByteArrayView>& all, const NewestKey& newest, const QString& older) {
    std::vector<LineKey> keys;
    keys.reserve(size_t(all.size()));
    for (const QByteArrayView line : all)
        keys.push_back(lineKey(line));
    std::vector<LineKey> sorted = keys;
    const auto nth = sorted.begin() + (all.size() - kHistoryKeptAtMove - 1);
    std::nth_element(sorted.begin(), nth, sorted.end());
    LineKey cut = *nth;
    const bool hasOlder = newest.found == NewestKey::Found::Read;
    if (hasOlder)
        cut = std::max(cut, newest.key);

    // A line the older history may hold already (its date no later than the
    // newest there) is looked for, and goes only when it is not there.
    QSet<QByteArray> atRisk;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (hasOlder && keys[size_t(i)] <= newest.key && !all[i].isEmpty())
            atRisk.insert(all[i].toByteArray());
    const std::optional<QSet<QByteArray>> held = olderHolds(older, atRisk);
    if (!held)
        return std::nullopt;

    Moving m;
    std::vector<qsizetype> moving;
    QSet<QByteArrayView> seen;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (keys[size_t(i)] > cut) {
            m.kept.append(all[i]);
            continue;
        }
        // An empty line carries nothing, and a repeat goes once.
        if (all[i].isEmpty() || seen.contains(all[i]) || held->contains(all[i].toByteArray()))
            continue;
        seen.insert(all[i]);
        moving.push_back(i);
    }
    std::stable_sort(moving.begin(), moving.end(),
                     [&](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    for (const qsizetype i : moving)
        m.lines.append(all[i]);
    return m;
}

// The older history with `moving` in it, in date order: appended when they
// all come after it, else merged into a replacement of it.
bool addToOlder(const QString& older, const NewestKey& newest, const QList<QByteArrayView>& moving) {
    if (moving.isEmpty())
        return true;
    if (newest.found != NewestKey::Found::Read || !(lineKey(moving.first()) < newest.key)) {
        QList<QByteArray> lines;
        lines.reserve(moving.size());
        for (const QByteArrayView line : moving)
            lines.append(line.toByteArray());
        return files::appendLines(older, lines);
    }
    // Equal dates keep the older history's lines first: they were there first.
    return files::replaceLinesFrom(older, [&](const files::LineSink& put) {
        qsizetype next = 0;
        bool failed = false;
        const files::ReadEnd end = files::forEachWholeLine(older, [&](QByteArrayView line) {
            const LineKey key = lineKey(line);
            while (next < moving.size() && lineKey(moving[next]) < key)
                if (!put(moving[next++])) {
                    failed = true;
                    return false;
                }
            if (put(line))
                return true;
            failed = true;
            return false;
        });
        if (failed || end != files::ReadEnd::Completed)
            return false;
        for (; next < moving.size(); ++next)
            if (!put(moving[next]))
                return false;
        return true;
    });
}

} // namespace

bool appendWithMove(const QString& history, const QString& older, const QList<QByteArray>& added) {
    files::LineBlock lines;
    if (added.isEmpty())
        return files::appendLines(history, added);
    if (files::exists(history) && !files::readLineBlock(history, lines))
        return false;
    // A line too long to be written back is the mark of a file made by hand:
    // it is appended to as it stands, as nothing of it can be moved whole.
    if (lines.size() + added.size() <= kHistoryCapacity || lines.cut())
        return files::appendLines(history, added);

    const NewestKey newest = newestOlderKey(older);
    if (newest.found == NewestKey::Found::Failed)
        return false; // what it holds cannot be told, so nothing goes there
    QList<QByteArrayView> all;
    all.reserve(lines.size() + added.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        all.append(lines[i]);
    for (const QByteArray& line : added)
        all.append(line);
    const std::optional<Moving> m = splitOldest(all, newest, older);
    if (!m || !addToOlder(older, newest, m->lines))
        return false;
    return files::replaceLinesFrom(
        history, [&](const files::LineSink& put) { return std::all_of(m->kept.begin(), m->kept.end(), put); });
}

namespace {

// "YYYY.MM" of a year and month, the start of the keys of that month's lines.
QByteArray monthKey(int year, int month) {
    return QByteArray::number(year).rightJustified(4, '0') + '.' + QByteArray::number(month).rightJustified(2, '0');
}

QList<QByteArray> monthsOnDisplay(const State& st, Services& sv) {
    QList<QByteArray> months;
    if (!st.dispyear.isEmpty()) {
        const double year = numericValue(st.dispyear);
        const double month = numericValue(st.dispmonth);
        if (year >= 0 && year <= 9999 && month >= 1 && month <= 12)
            months.append(monthKey(int(year), int(month)));
        if (st.nextyear >= 0 && st.nextyear <= 9999 && st.nextmonth >= 1 && st.nextmonth <= 12)
            months.append(monthKey(st.nextyear, st.nextmonth));
        return months;
    }
    // The period that holds today begins this month or the month before and
    // ends this month or the next, whatever the start day.
    const QDate today = sv.today();
    for (int step = -1; step <= 1; ++step) {
        const QDate d = today.addMonths(step);
        months.append(monthKey(d.year(), d.month()));
    }
    return months;
}

} // namespace

void loadolderhistory(State& st, Services& sv) {
    st.msnolder.clear();
    const QString older = olderHistoryFile(sv);
    const NewestKey newest = newestOlderKey(older);
    if (newest.found == NewestKey::Found::Absent)
        return;
    const QList<QByteArray> months = monthsOnDisplay(st, sv);
    if (months.isEmpty())
        return;
    const QByteArray first = *std::min_element(months.begin(), months.end());
    const QByteArray last = *std::max_element(months.begin(), months.end());
    const auto monthOf = [](const LineKey& key) {
        return QByteArray(key.text.data(), std::min<qsizetype>(key.size, 7));
    };
    if (newest.found == NewestKey::Found::Read && monthOf(newest.key) < first)
        return;
    QSet<QString> hot;
    const qsizetype loaded = std::clamp<qsizetype>(st.msncount, 0, st.msnlines.size());
    for (qsizetype i = 0; i < loaded; ++i)
        hot.insert(st.msnlines[i]);
    // In date order: past the last month on display nothing more is wanted.
    const files::ReadEnd end = files::forEachLine(older, [&](QByteArrayView line) {
        const QByteArray month = monthOf(lineKey(line));
        if (month > last)
            return false;
        if (!months.contains(month))
            return true;
        // A line still in the history too (a move cut off before the
        // history was rewritten) is counted there.
        QString text = decodeCp932(line);
        if (!hot.contains(text))
            st.msnolder.append(std::move(text));
        return true;
    });
    if (end == files::ReadEnd::Failed) {
        st.msnolder.clear();
        noteFailure(st, u"the older history could not be read: "_s + older);
    }
}
