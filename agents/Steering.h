#pragma once

#include "math/Vector3.h"

// Turns `heading` by the turn controller's answer for the angle whose cosine is given, signed
// by which side of the heading `direction` lies on. Both vectors are already normalised.
// An undefined angle (NaN from a zero direction, or a cosine rounded outside -1..1) gives no
// turn, though z is still set to 0.
void turnHeading(Vector3& heading, const Vector3& direction, const float& cosine);
