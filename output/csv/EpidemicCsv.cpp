#include "output/csv/EpidemicCsv.h"

#include <cmath>
#include <cstdio>

#include "epidemic/Epidemic.h"
#include "output/NumberText.h"

namespace {

template <typename Value>
std::string joined(const std::vector<Generation>& generations, Value value) {
    std::string text;
    for (const Generation& generation : generations) {
        if (!text.empty())
            text += ';';
        text += value(generation);
    }
    return text;
}

}  // namespace

TableSchema epidemicSchema() {
    return TableSchema({"r0", "r0_active", "r_by_generation", "zombies_by_generation",
                        "active_by_generation", "generation_interval_s", "generation_pairs",
                        "serial_interval_s", "serial_pairs", "infections", "humans_ever_alive",
                        "attack_rate", "peak_incidence_time_s", "peak_incidence_per_s",
                        "doubling_time_s", "doubling_fit_bins"});
}

std::string noEpidemicFields() {
    return std::string(epidemicSchema().columns().size() - 1, ',');
}

std::string epidemicFields(const EpidemicMeasures& m) {
    const std::vector<Generation>& g = m.generations;
    const std::string fields[] = {
        printedOrEmpty(m.rIndex, "%.6f"),
        std::to_string(m.rIndexActive),
        joined(g, [](const Generation& x) { return printedOrEmpty(x.r(), "%.6f"); }),
        joined(g, [](const Generation& x) { return std::to_string(x.zombies); }),
        joined(g, [](const Generation& x) { return std::to_string(x.open); }),
        printedOrEmpty(m.generationInterval, "%.6f"),
        std::to_string(m.generationPairs),
        printedOrEmpty(m.serialInterval, "%.6f"),
        std::to_string(m.serialPairs),
        std::to_string(m.infections),
        std::to_string(m.humansEverAlive),
        printedOrEmpty(m.attackRateAll, "%.6f"),
        printedOrEmpty(m.peakTime, "%.6f"),
        printedOrEmpty(m.peakIncidence, "%.6f"),
        printedOrEmpty(m.doublingTime, "%.6f"),
        std::to_string(m.doublingBins),
    };
    std::string row;
    for (const std::string& field : fields) {
        if (!row.empty())
            row += ',';
        row += field;
    }
    return row;
}
