#include "plan/ExperimentValues.h"

#include <cstdlib>

#include "cli/Numbers.h"

namespace {

std::string fromOneTo(long long most) {
    return "from 1 to " + std::to_string(most);
}

// One value: its check, and where it goes once checked.
struct ExperimentValue {
    const char* name;
    Problem (*check)(std::string& text);
    void (*take)(const std::string& text, ExperimentConfig& experiment);
};

Problem checkRunSeconds(std::string& text) {
    return checkSecondsText("--seconds", true, nullptr, text);
}

Problem checkRowSeconds(std::string& text) {
    return checkSecondsText("--every", false, nullptr, text);
}

const ExperimentValue experimentValues[] = {
    {"seed", checkSeedText,
     [](const std::string& text, ExperimentConfig& experiment) {
         experiment.setSeed(static_cast<std::uint32_t>(std::strtoull(text.c_str(), nullptr, 10)));
     }},
    {"seconds", checkRunSeconds,
     [](const std::string& text, ExperimentConfig& experiment) {
         experiment.base.seconds = std::strtod(text.c_str(), nullptr);
     }},
    {"every", checkRowSeconds,
     [](const std::string& text, ExperimentConfig& experiment) {
         experiment.base.every = std::strtod(text.c_str(), nullptr);
     }},
    {"runs", checkRunsText,
     [](const std::string& text, ExperimentConfig& experiment) {
         experiment.runs = std::atoll(text.c_str());
     }},
    {"max-agents", checkMaxAgentsText,
     [](const std::string& text, ExperimentConfig& experiment) {
         experiment.base.maxAgents = static_cast<std::size_t>(std::atoll(text.c_str()));
     }},
};

}  // namespace

Problem checkRunsText(std::string& text) {
    return checkWholeNumberText("--runs", 1, maxSeedsPerSetting, fromOneTo(maxSeedsPerSetting),
                                text);
}

Problem checkMaxRunsText(std::string& text) {
    return checkWholeNumberText("--max-runs", 1, maxExperimentRuns, fromOneTo(maxExperimentRuns),
                                text);
}

bool readExperimentValue(const std::string& name, std::string text, ExperimentConfig& experiment,
                         Problem& problem) {
    for (const ExperimentValue& value : experimentValues) {
        if (name != value.name)
            continue;
        problem = value.check(text);
        if (!problem)
            value.take(text, experiment);
        return true;
    }
    return false;
}
