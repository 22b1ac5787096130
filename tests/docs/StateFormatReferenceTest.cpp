#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/MarkdownPages.h"
#include "tests/docs/ProgramOutput.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

std::uint64_t little(const Bytes& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// The state file that dreadmoor-sim writes at step 0 of a run of that population.
Bytes stateOf(const fs::path& dir, const std::string& humans, const std::string& zombies) {
    const fs::path file = dir / ("state-" + humans + "-" + zombies);
    const ProgramOutput run =
        runProgram({DREADMOOR_SIM, "--seed", "9", "--seconds", "0", "--quiet", "--humans", humans,
                    "--zombies", zombies, "--csv", "/dev/null", "--save-state", file.string()});
    EXPECT_EQ(run.exitStatus, 0);
    return readPage(file.string());
}

// The table of docs/reference/file-formats.md lays out the bytes dreadmoor-sim writes: its
// version, magic and reserved word, the size of each part (tried with two populations, so
// that an agent's size is told apart from the rest), the body's size and checksum where it
// says, the seed first in the run and the agent count last, and a parameter per model
// parameter of `dreadmoor-sim params`, in its order.
TEST(StateFormatReference, LaysOutTheBytesTheProgramWrites) {
    const std::string page =
        readPage(std::string(DREADMOOR_SOURCE_DIR) + "/docs/reference/file-formats.md");
    std::map<std::string, std::size_t> bytesOf;
    std::map<std::string, std::string> contentOf;
    for (const std::vector<std::string>& row : tablesUnder(page, "## State files")) {
        ASSERT_EQ(row.size(), 3u);
        bytesOf[row[0]] = std::stoul(row[1]);
        contentOf[row[0]] = row[2];
    }
    ASSERT_EQ(bytesOf.size(), 5u) << "header, run, parameters, agents and trailer";
    const std::size_t header = bytesOf.at("header"), run = bytesOf.at("run"),
                      parameters = bytesOf.at("parameters"), agent = bytesOf.at("agents"),
                      trailer = bytesOf.at("trailer");

    const std::vector<std::string> headerSpans = codeSpans(contentOf.at("header"));
    ASSERT_EQ(headerSpans.size(), 1u);
    const std::string magic = headerSpans[0];
    const std::string& headerText = contentOf.at("header");
    const std::string::size_type version = headerText.find("u32 version (");
    ASSERT_NE(version, std::string::npos);
    const unsigned long documentedVersion = std::stoul(headerText.substr(version + 13));

    const fs::path dir = fs::path(::testing::TempDir()) / "state-format-reference";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Bytes one = stateOf(dir, "1", "0");
    const Bytes many = stateOf(dir, "35", "20");
    fs::remove_all(dir);
    ASSERT_EQ(one.size(), header + run + parameters + agent + trailer);
    ASSERT_EQ(many.size(), header + run + parameters + 55 * agent + trailer);

    EXPECT_EQ(many.substr(0, magic.size()), magic);
    EXPECT_EQ(little(many, 8, 4), documentedVersion);
    EXPECT_EQ(little(many, 12, 4), 0u) << "the reserved word";
    const std::uint64_t body = little(many, 16, 8);
    EXPECT_EQ(body, run + parameters + 55 * agent);
    EXPECT_EQ(little(many, header, 4), 9u) << "the seed, first in the run";
    EXPECT_EQ(little(many, header + run - 8, 8), 55u) << "the agent count, last in the run";
    EXPECT_EQ(little(many, header + body, 8), XXH64(many.data() + header, body, 0));

    // 27 f32, from `zombie.hunger` to `ladder.near`: as many as `params` lists, in its order.
    const ProgramOutput params = runProgram({DREADMOOR_SIM, "params"});
    ASSERT_EQ(params.exitStatus, 0);
    std::vector<std::string> names;
    std::istringstream lines(params.out);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(' ')));
    const std::string& parameterText = contentOf.at("parameters");
    EXPECT_EQ(parameterText.rfind(std::to_string(names.size()) + " f32", 0), 0u) << parameterText;
    EXPECT_EQ(parameters, 4 * names.size());
    const std::vector<std::string> ends = codeSpans(parameterText);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], names.front());
    EXPECT_EQ(ends[1], names.back());
}

}  // namespace
