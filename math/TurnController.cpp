#include "math/TurnController.h"

#include <cmath>

#include "math/Fuzzy.h"

namespace {

constexpr float shoulderSlope = 0.06666667f;

double sharpNegative(float x) {
    if (x <= -90.0f)
        return 1.0;
    if (x >= -75.0f)
        return 0.0;
    return double(x) * double(-shoulderSlope) - 5.0;
}

double sharpPositive(float x) {
    if (x <= 75.0f)
        return 0.0;
    if (x >= 90.0f)
        return 1.0;
    return double(x) * double(shoulderSlope) - 5.0;
}

}  // namespace

int fuzzyTurn(const float& degrees) {
    const double negative = trapezoid(degrees, -90.0f, -55.0f, -35.0f, 0.0f);
    const double positive = trapezoid(degrees, 0.0f, 35.0f, 55.0f, 90.0f);
    const double sum = (5.0 * sharpNegative(degrees) - 5.0 * sharpPositive(degrees) -
                        5.0 * positive + 5.0 * negative) *
                       -1.0;
    if (std::isnan(sum))
        return 0;
    return static_cast<int>(sum);  // truncation towards zero
}
