#include "tools/sim/OutputWriter.h"

#include "run/SimulationRun.h"

RunReporting::RunReporting(std::uint32_t seed, const std::atomic<bool>* stop)
    : prefix_("seed " + std::to_string(seed) + ": "), stop_(stop) {}

void RunReporting::note(const std::string& message) {
    report.messages.push_back(prefix_ + message);
}

void RunReporting::fail(const std::string& message) {
    if (stop_ == nullptr || !stop_->load())
        failAnyway(message);
}

void RunReporting::failAnyway(const std::string& message) {
    note(message);
    report.failed = true;
}

void RunReporting::outputFailed(const std::string& error, bool readerGone) {
    if (readerGone)
        report.readerGone = true;
    else
        fail(error);
}

RunOutputContext::RunOutputContext(const Options& options, const SimulationRun& run,
                                   RunReporting& reporting, const std::atomic<bool>* stop)
    : options_(options), run_(run), reporting_(reporting), stop_(stop) {}

EpidemicTally& RunOutputContext::tally() {
    if (tally_ == nullptr) {
        const PopulationSize& start = run_.config().population;
        tally_ = std::make_unique<EpidemicTally>(start.zombies, start.humans);
    }
    return *tally_;
}
