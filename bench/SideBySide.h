#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console's report, and after it the cost per agent of each state as a multiple of a
// reference state's, both measured in this one run, so that the machine's speed of the moment
// (shared with other work, it varies by a third from minute to minute) cancels out: the median
// of each benchmark's repetitions of its `ns_per_agent` counter.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    explicit SideBySideReporter(std::string reference) : reference_(std::move(reference)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("ns_per_agent");
            if (run.run_type == Run::RT_Iteration && counter != run.counters.end())
                perAgent_[run.run_name.function_name].push_back(counter->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reference = perAgent_.find(reference_);
        if (reference == perAgent_.end() || perAgent_.size() < 2)
            return;
        const double base = median(reference->second);
        std::printf("\nCPU time per agent and pass, medians, side by side in this run:\n");
        for (auto& [name, values] : perAgent_) {
            const double ns = median(values);
            std::printf("  %-28s %9.1f ns  %6.2f x %s\n", name.c_str(), ns, ns / base,
                        reference_.c_str());
        }
    }

private:
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    std::string reference_;
    std::map<std::string, std::vector<double>> perAgent_;
};
