#pragma once

#include <cstdint>
#include <vector>

class EpidemicTally;

// One row of the line list: a case and what became of it. The cases are the starting
// (index) zombies, who were never infected, and the infected humans; each is named by its
// place in the world's list, as the event log names agents (an index zombie by its own, an
// infected human by the human's, not its zombie's). A field the case does not have is NaN or
// -1.
struct LineListCase {
    std::uint32_t id = 0;
    std::int64_t infector = -1;      // the zombie whose hit infected it
    std::int64_t infectorCase = -1;  // that zombie as a case: its human, or itself if index
    int generation = -1;             // of the zombie it is or became; -1 if unknown
    double infectedAt = 0.0;         // NaN for an index zombie
    std::int64_t zombie = -1;        // its zombie (itself for an index zombie)
    double roseAt = 0.0;             // NaN if it has not risen (and for an index zombie)
    double destroyedAt = 0.0;        // its zombie's; NaN if not destroyed
    long long victims = 0;           // the humans its zombie infected
    bool open = false;               // its victims may still grow
    float x = 0.0f;                  // where it was infected; NaN for an index zombie
    float y = 0.0f;
};

// The index zombies in their order, then the infected humans in the order of infection.
std::vector<LineListCase> lineListOf(const EpidemicTally& tally);
