#include "epidemic/LineList.h"

#include <limits>

#include "epidemic/Epidemic.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<LineListCase> lineListOf(const EpidemicTally& tally) {
    std::vector<LineListCase> cases;
    for (int z = 0; z < tally.startingZombies(); ++z) {
        const auto place = static_cast<std::uint32_t>(z);
        LineListCase c;
        c.id = place;
        c.generation = 0;
        c.infectedAt = none;
        c.zombie = place;
        c.roseAt = none;
        c.destroyedAt = tally.destroyedAt(place);
        c.victims = tally.infectionsBy(place);
        c.open = tally.open(place);
        c.x = c.y = std::numeric_limits<float>::quiet_NaN();
        cases.push_back(c);
    }
    for (const std::uint32_t human : tally.cases()) {
        LineListCase c;
        c.id = human;
        c.infector = tally.infectorOf(human);
        if (c.infector >= 0) {
            const auto infector = static_cast<std::uint32_t>(c.infector);
            c.infectorCase = tally.isIndex(infector) ? c.infector : tally.humanOf(infector);
            const int infectorGeneration = tally.generationOf(infector);
            c.generation = infectorGeneration < 0 ? -1 : infectorGeneration + 1;
        }
        c.infectedAt = tally.infectedAt(human);
        c.zombie = tally.zombieOf(human);
        c.roseAt = tally.roseAt(human);
        c.destroyedAt = tally.destroyedAt(human);
        c.victims = c.zombie < 0 ? 0 : tally.infectionsBy(static_cast<std::uint32_t>(c.zombie));
        c.open = tally.open(human);
        c.x = tally.infectedX(human);
        c.y = tally.infectedY(human);
        cases.push_back(c);
    }
    return cases;
}
