/*
 * Turns a heading toward a direction by the amount fuzzyTurn returns for the angle between them.
 * That angle is given as its cosine and signed by the z of their cross product.
 */
#include "agents/Steering.h"

#include <cmath>

#include "math/TurnController.h"

namespace {
constexpr float degreesPerRadian = 57.2957763671875f;
constexpr float radiansPerDegree = 0.017453292f;
}  // namespace

void turnHeading(Vector3& heading, const Vector3& direction, const float& cosine) {
    // cosine must lie within [-1, 1], or acos gives NaN.
    float angle = std::acos(cosine);
    if (cross(heading, direction).z < 0.0f)
        angle = -angle;
    const float degrees = angle * degreesPerRadian;
    const float radians = static_cast<float>(fuzzyTurn(degrees)) * radiansPerDegree;
    heading.rotateZ(radians);
}
