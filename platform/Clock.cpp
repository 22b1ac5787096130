#include "platform/Clock.h"

#include <chrono>

std::uint32_t millisecondClock() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    return static_cast<std::uint32_t>(ms);  // keeps the low 32 bits: the counter wraps
}

float secondsBetween(std::uint32_t previous, std::uint32_t now) {
    const std::uint32_t elapsed = now - previous;
    return static_cast<float>(static_cast<double>(elapsed) * static_cast<double>(0.001f));
}
