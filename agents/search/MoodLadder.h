#pragma once

// How a human's hornyness or courage changes with the average distance (pixels) to the
// others it counts: company near at hand raises it, solitude lowers it. The step changes
// only at these edges, so the band between two of them is all the step depends on.
constexpr float moodLadderEdges[] = {200.0f, 300.0f, 500.0f, 600.0f};

// +2 up to 200, +1 up to 300, 0 up to 500, -1 up to 600, -2 beyond; nobody to average over
// (NaN) counts as close company.
inline float moodStep(float average) {
    if (average > moodLadderEdges[3])
        return -2.0f;
    if (average > moodLadderEdges[2])
        return -1.0f;
    if (average > moodLadderEdges[1])
        return 0.0f;
    if (average > moodLadderEdges[0])
        return 1.0f;
    return 2.0f;
}
