#pragma once

#include <array>

#include "agents/ModelParams.h"

// How a human's hornyness or courage changes with the average distance (pixels) to the
// others it counts: company near at hand raises it, solitude lowers it. The step changes
// only at the ladder's edges, so the band between two of them is all the step depends on.
constexpr std::array<float, 4> edgesOf(const MoodLadder& ladder) {
    return {ladder.near, ladder.mid, ladder.wide, ladder.far};
}

// The default model's edges, nearest first.
constexpr std::array<float, 4> moodLadderEdges = edgesOf(MoodLadder());

// +2 up to `near`, +1 up to `mid`, 0 up to `wide`, -1 up to `far`, -2 beyond; nobody to
// average over (NaN) counts as close company. The tests run from the far end down and the
// first that holds decides, whatever the order of the edges.
inline float moodStep(float average, const MoodLadder& ladder = MoodLadder()) {
    if (average > ladder.far)
        return -2.0f;
    if (average > ladder.wide)
        return -1.0f;
    if (average > ladder.mid)
        return 0.0f;
    if (average > ladder.near)
        return 1.0f;
    return 2.0f;
}
