#include "core/midpointindex.h"

#include <algorithm>
#include <utility>

namespace {

// A midpoint lies within two days, fewer half seconds than the bits below the
// half mark can count.
constexpr int kHalfBit = 31;
constexpr qint64 kHalfSecond = kFixedOne / 2;

// A midpoint as one number: its date's number, whether it lies on a half
// second, and the midpoint in half seconds. Sorted, the midpoints of one date
// lie together, those on a whole second first, each part in order.
inline quint64 pack(quint32 date, bool half, qint64 halfSeconds) {
    Q_ASSERT(halfSeconds >= 0 && halfSeconds < (qint64(1) << kHalfBit));
    return quint64(date) << 32 | quint64(half) << kHalfBit | quint64(halfSeconds);
}

} // namespace

std::size_t MidpointIndex::slotOf(const DateKey& date) const {
    // The top bits of a multiplicative mix of both words, which every bit of
    // them reaches; slots_ has 2^(64 - slotShift_) entries.
    const quint64 mixed = (date.high * 0xC2B2AE3D27D4EB4FULL ^ date.low) * 0x9E3779B97F4A7C15ULL;
    return std::size_t(mixed >> slotShift_);
}

qint32 MidpointIndex::dateNumber(const DateKey& date) const {
    if (slots_.empty())
        return -1;
    for (std::size_t i = slotOf(date);; i = (i + 1) & (slots_.size() - 1)) {
        const qint32 n = slots_[i];
        if (n < 0 || dates_[std::size_t(n)] == date)
            return n;
    }
}

quint32 MidpointIndex::addDate(const DateKey& date) {
    if (2 * (dates_.size() + 1) > slots_.size())
        growSlots();
    std::size_t i = slotOf(date);
    for (; slots_[i] >= 0; i = (i + 1) & (slots_.size() - 1))
        if (dates_[std::size_t(slots_[i])] == date)
            return quint32(slots_[i]);
    slots_[i] = qint32(dates_.size());
    dates_.push_back(date);
    firstOf_.push_back(0);
    return quint32(slots_[i]);
}

void MidpointIndex::growSlots() {
    slotShift_ = slots_.empty() ? 64 - 6 : slotShift_ - 1;
    slots_.assign(std::size_t(1) << (64 - slotShift_), -1);
    for (std::size_t n = 0; n < dates_.size(); ++n) {
        std::size_t i = slotOf(dates_[n]);
        while (slots_[i] >= 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = qint32(n);
    }
}

void MidpointIndex::add(QStringView otherLine) {
    if (const std::optional<TimedLine> timed = timedLine(otherLine, from_))
        add(*timed);
}

void MidpointIndex::add(const TimedLine& other) {
    Q_ASSERT(!sealed_);
    const ConnectionSeconds& s = other.seconds;
    // Both ends are whole seconds, so the midpoint is exact to the half second.
    Q_ASSERT(s.connect % kFixedOne == 0 && s.disconnect % kFixedOne == 0);
    const qint64 halfSeconds = (s.connect + s.disconnect) / kFixedOne;
    const quint32 date = addDate(other.date);
    ++firstOf_[date];
    midpoints_.push_back(pack(date, halfSeconds % 2 != 0, halfSeconds));
}

void MidpointIndex::seal() {
    if (sealed_)
        return;
    // The midpoints are put in order of their dates by counting, in place, so
    // a large file's midpoints are never held twice; then each date's few are
    // sorted, cheaper than sorting them all together.
    quint32 start = 0;
    for (quint32& first : firstOf_)
        start += std::exchange(first, start);
    firstOf_.push_back(start);
    std::vector<quint32> next(firstOf_.begin(), firstOf_.end() - 1);
    for (quint32 date = 0; date < next.size(); ++date) {
        // Each midpoint not yet at its date's place goes there, and the one it
        // displaces goes on, until one of this date comes back.
        while (next[date] < firstOf_[date + 1]) {
            quint64 m = midpoints_[next[date]];
            for (quint32 its = quint32(m >> 32); its != date; its = quint32(m >> 32))
                std::swap(m, midpoints_[next[its]++]);
            midpoints_[next[date]++] = m;
        }
    }
    for (std::size_t n = 0; n + 1 < firstOf_.size(); ++n)
        std::sort(midpoints_.begin() + firstOf_[n], midpoints_.begin() + firstOf_[n + 1]);
    sealed_ = true;
}

bool MidpointIndex::anyWithin(quint32 date, bool half, qint64 low, qint64 high) const {
    if (low > high)
        return false;
    const auto end = midpoints_.cbegin() + firstOf_[date + 1];
    const auto it = std::lower_bound(midpoints_.cbegin() + firstOf_[date], end, pack(date, half, low));
    return it != end && *it <= pack(date, half, high);
}

bool MidpointIndex::strikes(QStringView line, const ConnectionSeconds& seconds) const {
    return !dates_.empty() && strikes(TimedLine{dateKey(line, from_), seconds});
}

bool MidpointIndex::strikes(const TimedLine& line) const {
    Q_ASSERT(sealed_);
    const qint32 date = dateNumber(line.date);
    // M on a whole second, S + 1 <= M <= E + 1, in half seconds.
    return date >= 0 && anyWithin(quint32(date), false, 2 * (line.seconds.connect / kFixedOne + 1),
                                  2 * (line.seconds.disconnect / kFixedOne + 1));
}

bool MidpointIndex::excludes(QStringView line, const ConnectionSeconds& seconds) const {
    return !dates_.empty() && excludes(TimedLine{dateKey(line, from_), seconds});
}

bool MidpointIndex::excludes(const TimedLine& line) const {
    Q_ASSERT(sealed_);
    const qint32 date = dateNumber(line.date);
    if (date < 0)
        return false;
    // S < M < E, in half seconds.
    const qint64 low = line.seconds.connect / kHalfSecond + 1;
    const qint64 high = line.seconds.disconnect / kHalfSecond - 1;
    return anyWithin(quint32(date), false, low, high) || anyWithin(quint32(date), true, low, high);
}
