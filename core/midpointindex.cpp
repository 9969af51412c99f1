#include "core/midpointindex.h"

#include <algorithm>

namespace {

// Whether one of the sorted values lies in [low, high].
bool anyWithin(const std::vector<Fixed>& sorted, Fixed low, Fixed high) {
    const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), low);
    return it != sorted.cend() && *it <= high;
}

} // namespace

MidpointIndex::DateKey MidpointIndex::dateKey(QStringView line) const {
    Q_ASSERT(line.size() >= (from_ == FieldsFrom::Start ? kHistoryLineLength : kHistoryTailLength));
    const qsizetype origin = from_ == FieldsFrom::Start ? 0 : line.size() - kHistoryLineLength;
    const auto c = [&](qsizetype at) { return quint64(line[origin + at].unicode()); };
    const qsizetype y = kYearField.at;
    const qsizetype m = kMonthField.at;
    const qsizetype d = kDayField.at;
    return DateKey{c(y) << 48 | c(y + 1) << 32 | c(y + 2) << 16 | c(y + 3),
                   c(m) << 48 | c(m + 1) << 32 | c(d) << 16 | c(d + 1)};
}

static_assert(kYearField.length == 4 && kMonthField.length == 2 && kDayField.length == 2);

void MidpointIndex::add(QStringView otherLine) {
    Q_ASSERT(!sealed_);
    const std::optional<ConnectionSeconds> s = connectionSeconds(otherLine, from_);
    if (!s)
        return;
    // Both ends are whole seconds, so the midpoint is exact to the half second.
    const Fixed mid = s->connect + (s->disconnect - s->connect) / 2;
    Midpoints& m = byDate_[dateKey(otherLine)];
    (mid % kFixedOne == 0 ? m.whole : m.half).push_back(mid);
}

void MidpointIndex::seal() {
    for (Midpoints& m : byDate_) {
        std::sort(m.whole.begin(), m.whole.end());
        std::sort(m.half.begin(), m.half.end());
    }
    sealed_ = true;
}

const MidpointIndex::Midpoints* MidpointIndex::midpointsOf(QStringView line) const {
    Q_ASSERT(sealed_);
    if (byDate_.isEmpty())
        return nullptr;
    const auto it = byDate_.constFind(dateKey(line));
    return it == byDate_.cend() ? nullptr : &*it;
}

bool MidpointIndex::strikes(QStringView line, const ConnectionSeconds& seconds) const {
    const Midpoints* m = midpointsOf(line);
    return m && anyWithin(m->whole, seconds.connect + kFixedOne, seconds.disconnect + kFixedOne);
}

bool MidpointIndex::excludes(QStringView line, const ConnectionSeconds& seconds) const {
    const Midpoints* m = midpointsOf(line);
    if (!m)
        return false;
    // Fixed point counts ten-thousandths: strictly inside is S + 1 to E - 1 of them.
    const Fixed low = seconds.connect + 1;
    const Fixed high = seconds.disconnect - 1;
    return anyWithin(m->whole, low, high) || anyWithin(m->half, low, high);
}
