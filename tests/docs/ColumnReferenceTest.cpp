#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/MarkdownPages.h"
#include "tests/docs/ProgramOutput.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The columns a table of docs/reference/columns.md names, in order: the code spans of each
// row's first cell ("`x`, `y`" names two).
std::vector<std::string> documentedColumns(const std::string& heading) {
    const std::string page =
        readPage(std::string(DREADMOOR_SOURCE_DIR) + "/docs/reference/columns.md");
    std::vector<std::string> columns;
    for (const std::vector<std::string>& row : tablesUnder(page, heading))
        for (const std::string& name : codeSpans(row.at(0)))
            columns.push_back(name);
    return columns;
}

// The reference's column tables name the columns of the files a real run writes, in their
// order: a column added, renamed or moved fails here until the reference says so.
TEST(ColumnReference, NamesTheColumnsARunWritesInTheirOrder) {
    const fs::path dir = fs::path(::testing::TempDir()) / "column-reference";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const ProgramOutput run =
        runProgram({DREADMOOR_SIM, "--seed", "4", "--dt", "0.05", "--seconds", "1", "--quiet",
                    "--csv", "run.csv", "--events", "events.csv", "--epi", "epi.csv",
                    "--agents-every", "1", "agents.csv"},
                   dir.string());
    ASSERT_EQ(run.exitStatus, 0);
    const ProgramOutput calibration =
        runProgram({DREADMOOR_SIM, "calibrate", "--observed", "run.csv", "--fit", "living_zombies",
                    "--vary", "reach=10:30", "--dt", "0.05", "--particles", "2", "--generations",
                    "1", "--quiet", "--out", "calibration"},
                   dir.string());
    ASSERT_EQ(calibration.exitStatus, 0);
    const struct {
        const char* file;
        const char* heading;
    } tables[] = {{"run.csv", "## The population CSV"},
                  {"events.csv", "## The event log"},
                  {"epi.csv", "## The epidemic measures"},
                  {"agents.csv", "## Agent snapshots"},
                  {"calibration/generations.csv", "### generations.csv"},
                  {"calibration/posterior_summary.csv", "### posterior_summary.csv"},
                  {"calibration/timings.csv", "### timings.csv"},
                  {"calibration/predictive.csv", "### predictive.csv"}};
    for (const auto& table : tables) {
        const std::string header = split(readPage((dir / table.file).string()), '\n').at(0);
        EXPECT_EQ(documentedColumns(table.heading), split(header, ','))
            << "docs/reference/columns.md, " << table.heading << ", against " << table.file
            << "'s header";
    }
    fs::remove_all(dir);
}

}  // namespace
