#include "math/Fuzzy.h"

namespace {

// Rising ramp: 0 up to `lower`, 1 from `upper`, x * slope + intercept between.
// A NaN fails both tests and comes out of the formula as NaN.
float rampUp(float x, float lower, float upper, float slope, float intercept) {
    if (x <= lower)
        return 0.0f;
    if (x >= upper)
        return 1.0f;
    return static_cast<float>(double(x) * double(slope) + double(intercept));
}

float rampDown(float x, float lower, float upper, float slope, float intercept) {
    if (x <= lower)
        return 1.0f;
    if (x >= upper)
        return 0.0f;
    return static_cast<float>(double(x) * double(slope) + double(intercept));
}

// The rising and falling sides shared by triangle and trapezoid.
float risingSide(double x, double left, double top) {
    const double k = 1.0 / (top - left);
    return static_cast<float>(x * k - left * k);
}

float fallingSide(double x, double top, double right) {
    const double k = 1.0 / (right - top);
    return static_cast<float>(right * k - x * k);
}

}  // namespace

float triangle(const float& x, const float& left, const float& peak, const float& right) {
    if (x <= left)
        return 0.0f;
    if (x >= right)
        return 0.0f;
    if (x == peak)
        return 1.0f;
    if (left < x && x < peak)
        return risingSide(x, left, peak);
    return fallingSide(x, peak, right);
}

float trapezoid(const float& x, const float& left, const float& topLeft, const float& topRight,
                const float& right) {
    if (x <= left)
        return 0.0f;
    if (x >= right)
        return 0.0f;
    if (topLeft <= x && x <= topRight)
        return 1.0f;
    if (left < x && x < topLeft)
        return risingSide(x, left, topLeft);
    return fallingSide(x, topRight, right);
}

float rampUp0To100(const float& x) {
    return rampUp(x, 0.0f, 100.0f, 0.01f, 0.0f);
}
float rampUp50To100(const float& x) {
    return rampUp(x, 50.0f, 100.0f, 0.02f, -1.0f);
}
float rampUp75To100(const float& x) {
    return rampUp(x, 75.0f, 100.0f, 0.04f, -3.0f);
}
float rampDown0To25(const float& x) {
    return rampDown(x, 0.0f, 25.0f, -0.04f, 1.0f);
}
float rampDown0To50(const float& x) {
    return rampDown(x, 0.0f, 50.0f, -0.02f, 1.0f);
}
float rampDown75To100(const float& x) {
    return rampDown(x, 75.0f, 100.0f, -0.04f, 4.0f);
}
float triangle25To75(const float& x) {
    return triangle(x, 25.0f, 50.0f, 75.0f);
}
float triangle50To100(const float& x) {
    return triangle(x, 50.0f, 75.0f, 100.0f);
}
