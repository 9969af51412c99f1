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
    DateKey key;
    const auto add = [&key](QStringView field) {
        for (QChar c : field) {
            quint64& half = key.size < 4 ? key.high : key.low;
            half = (half << 16) | c.unicode();
            ++key.size;
        }
    };
    add(fieldOf(line, kYearField, from_));
    add(fieldOf(line, kMonthField, from_));
    add(fieldOf(line, kDayField, from_));
    return key;
}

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
