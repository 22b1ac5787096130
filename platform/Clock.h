#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock, read as an unsigned 32-bit count that wraps after about
// 49.7 days. It times the frames and seeds the starting positions.
std::uint32_t millisecondClock();

// Seconds between two readings of millisecondClock; the unsigned difference stays right
// across a wrap of the counter.
float secondsBetween(std::uint32_t previous, std::uint32_t now);
