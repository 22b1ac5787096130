#pragma once

// Membership functions over the 0..100 scale of health, hunger, courage and hornyness.
// Each evaluates its formula in double from single-precision inputs and constants and rounds
// once on return; the formula shapes are part of the behaviour (the slopes are the floats
// nearest to 0.01, 0.02 and 0.04, so results sit a few ulps off the ideal line).

float triangle(const float& x, const float& left, const float& peak, const float& right);
float trapezoid(const float& x, const float& left, const float& topLeft, const float& topRight,
                const float& right);

float rampUp0To100(const float& x);
float rampUp50To100(const float& x);
float rampUp75To100(const float& x);
float rampDown0To25(const float& x);
float rampDown0To50(const float& x);
float rampDown75To100(const float& x);
float triangle25To75(const float& x);
float triangle50To100(const float& x);
