#include "core/midpointindex.h"

#include <algorithm>

namespace {

// Whether one of the sorted values lies in [low, high].
bool anyWithin(const std::vector<Fixed>& sorted, Fixed low, Fixed high) {
    const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), low);
    return it != sorted.cend() && *it <= high;
}

} // namespace

void MidpointIndex::add(QStringView otherLine) {
    if (const std::optional<TimedLine> timed = timedLine(otherLine, from_))
        add(*timed);
}

void MidpointIndex::add(const TimedLine& other) {
    Q_ASSERT(!sealed_);
    const ConnectionSeconds& s = other.seconds;
    // Both ends are whole seconds, so the midpoint is exact to the half second.
    const Fixed mid = s.connect + (s.disconnect - s.connect) / 2;
    Midpoints& m = byDate_[other.date];
    (mid % kFixedOne == 0 ? m.whole : m.half).push_back(mid);
}

void MidpointIndex::seal() {
    for (Midpoints& m : byDate_) {
        std::sort(m.whole.begin(), m.whole.end());
        std::sort(m.half.begin(), m.half.end());
    }
    sealed_ = true;
}

const MidpointIndex::Midpoints* MidpointIndex::midpointsOf(const DateKey& date) const {
    Q_ASSERT(sealed_);
    if (byDate_.isEmpty())
        return nullptr;
    const auto it = byDate_.constFind(date);
    return it == byDate_.cend() ? nullptr : &*it;
}

bool MidpointIndex::strikes(QStringView line, const ConnectionSeconds& seconds) const {
    return strikes(TimedLine{dateKey(line, from_), seconds});
}

bool MidpointIndex::strikes(const TimedLine& line) const {
    const Midpoints* m = midpointsOf(line.date);
    return m && anyWithin(m->whole, line.seconds.connect + kFixedOne, line.seconds.disconnect + kFixedOne);
}

bool MidpointIndex::excludes(QStringView line, const ConnectionSeconds& seconds) const {
    return excludes(TimedLine{dateKey(line, from_), seconds});
}

bool MidpointIndex::excludes(const TimedLine& line) const {
    const Midpoints* m = midpointsOf(line.date);
    if (!m)
        return false;
    // Fixed point counts ten-thousandths: strictly inside is S + 1 to E - 1 of them.
    const Fixed low = line.seconds.connect + 1;
    const Fixed high = line.seconds.disconnect - 1;
    return anyWithin(m->whole, low, high) || anyWithin(m->half, low, high);
}
