#include "tools/view/Lineage.h"

#include <algorithm>

#include "run/SimulationRun.h"

Lineage::Lineage(SimulationRun& run)
    : tally_(run.config().population.zombies, run.config().population.humans),
      recorder_(run, [this](const RunEvent& event) {
          tally_.add(event);
          return true;
      }) {}

Vector3 generationColour(int generation) {
    const float shade = static_cast<float>(std::min(generation, 8)) / 8.0f;
    // Green (0, 1, 0) through yellow (1, 1, 0) to red (1, 0, 0).
    const float red = std::min(1.0f, 2.0f * shade);
    const float green = std::min(1.0f, 2.0f - 2.0f * shade);
    return Vector3(red, green, 0.0f);
}

std::vector<std::string> lineageLines(const EpidemicTally& tally, std::uint32_t place) {
    const int generation = tally.generationOf(place);
    std::vector<std::string> lines = {"Place: " + std::to_string(place)};
    if (generation < 0) {
        lines.push_back("Generation: unknown (rose before the viewer took the run up)");
        return lines;
    }
    lines.push_back("Generation: " + std::to_string(generation));
    const std::int64_t infector = tally.infectorOf(place);
    lines.push_back(generation == 0 ? "Infector: none, a starting zombie"
                                    : "Infector: " + std::to_string(infector));
    const std::vector<std::uint32_t> victims = tally.victimsOf(place);
    std::string text = "Victims: " + std::to_string(victims.size());
    constexpr std::size_t listed = 8;
    for (std::size_t i = 0; i < victims.size() && i < listed; ++i)
        text += (i == 0 ? " (" : ", ") + std::to_string(victims[i]);
    if (victims.size() > listed)
        text += ", " + std::to_string(victims.size() - listed) + " more";
    if (!victims.empty())
        text += ")";
    lines.push_back(text);
    return lines;
}
