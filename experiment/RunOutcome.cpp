#include "experiment/RunOutcome.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"

RunOutcome outcomeOfRow(long long run, const TableRow& row,
                        const std::vector<std::string>& chosen) {
    RunOutcome outcome;
    outcome.run = run;
    for (Winner winner : {Winner::humans, Winner::zombies, Winner::nobody}) {
        if (row["winner"] == winnerName(winner))
            outcome.winner = winner;
    }
    outcome.decidedAt = std::strtod(row["decided_at_s"].c_str(), nullptr);
    for (const char* living : {"living_humans_gender0", "living_humans_gender1"})
        outcome.livingHumans += std::strtoll(row[living].c_str(), nullptr, 10);
    outcome.livingZombies = std::strtoll(row["living_zombies"].c_str(), nullptr, 10);
    outcome.finalLiving = outcome.livingHumans + outcome.livingZombies;
    outcome.largestList = std::strtoll(row["largest_list"].c_str(), nullptr, 10);
    for (std::size_t m = 0; m < summarizedMeasures.size(); ++m) {
        const std::string& field = row[summarizedMeasures[m]];
        outcome.measures[m] = field.empty() ? std::nan("") : std::strtod(field.c_str(), nullptr);
    }
    // Infections with no zombie destroyed: R0 is above every bound, not unknown; and
    // infections fitted as not growing never double. Left out, such runs would pull the
    // quartiles down. Without an infection, or without a fit, the run says nothing of
    // either and stays out.
    const double unbounded = std::numeric_limits<double>::infinity();
    if (row["r0_mass_action"].empty() && row["r0_mass_action_high"] == "inf" &&
        row["infections"] != "0" && !row["infections"].empty())
        outcome.measures[measureIndex("r0_mass_action")] = unbounded;
    const std::string& rate = row["growth_rate_per_s"];
    if (row["doubling_time_s"].empty() && !rate.empty() &&
        std::strtod(rate.c_str(), nullptr) <= 0.0)
        outcome.measures[measureIndex("doubling_time_s")] = unbounded;
    for (const std::string& column : chosen) {
        const std::string& field = row[column];
        outcome.chosen.push_back(field.empty() ? std::nan("")
                                               : std::strtod(field.c_str(), nullptr));
    }
    const std::string& generations = row["r_by_generation"];
    for (std::string::size_type from = 0; !generations.empty() && from <= generations.size();) {
        const std::string::size_type end =
            std::min(generations.find(';', from), generations.size());
        outcome.rByGeneration.push_back(std::strtod(generations.c_str() + from, nullptr));
        from = end + 1;
    }
    return outcome;
}

std::vector<std::string> numericRunsColumns() {
    std::vector<std::string> names = {"decided_at_s"};
    for (const TableSchema& schema :
         {populationSchema(), TableSchema({"largest_list"}), epidemicSchema()}) {
        for (const std::string& name : schema.columns()) {
            const std::string lists = "_by_generation";
            const bool list = name.size() > lists.size() &&
                              name.compare(name.size() - lists.size(), lists.size(), lists) == 0;
            if (!list)
                names.push_back(name);
        }
    }
    return names;
}
