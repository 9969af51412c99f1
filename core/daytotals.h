#pragma once
// The connected seconds of each day of a billing period, `daytotal`: entry d
// (1 to 31) holds day d of the period, whichever of its two months the day
// falls in; entry 0 belongs to no day and stays 0.

#include "core/text.h"

#include <array>
#include <cstddef>

inline constexpr int kDayTotalEntries = 32;

// Indexed by a day number as the int every caller holds it in.
struct DayTotals : std::array<Fixed, kDayTotalEntries> {
    using Entries = std::array<Fixed, kDayTotalEntries>;

    constexpr DayTotals() : Entries{} {}

    constexpr Fixed& operator[](int day) { return Entries::operator[](static_cast<std::size_t>(day)); }
    constexpr const Fixed& operator[](int day) const { return Entries::operator[](static_cast<std::size_t>(day)); }
};
