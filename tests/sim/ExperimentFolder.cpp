#include "tests/sim/ExperimentFolder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/sim/ToolProcess.h"

void expectSameExperiment(const std::string& folder, const std::string& reference,
                          std::size_t runs) {
    ASSERT_EQ(filesIn(folder), filesIn(reference)) << "and no file besides";
    for (const std::string& file : filesIn(reference)) {
        if (file != "timings.csv") {
            EXPECT_EQ(readFile(folder + "/" + file), readFile(reference + "/" + file))
                << folder << "/" << file;
        }
    }
    const std::vector<std::string> timings = linesOf(readFile(folder + "/timings.csv"));
    ASSERT_EQ(timings.size(), runs + 1);
    for (std::size_t row = 1; row < timings.size(); ++row)
        EXPECT_EQ(fieldsOf(timings[row])[0], std::to_string(row - 1)) << "a row per run";
}
