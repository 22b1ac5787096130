// dreadmoor-view refuses what it cannot show with one line and status 2, before it opens a
// window: these runs have no X display at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "state/RunState.h"
#include "tests/window/harness/ChildProcess.h"
#include "tests/window/harness/ScratchDirectory.h"
#include "tests/window/harness/VirtualDisplay.h"

namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

// A real state: seed 7 after 30 steps of 0.05 s.
Bytes goodState() {
    RunConfig config;
    config.seed = 7;
    config.dt = 0.05;
    SimulationRun run(config);
    for (int i = 0; i < 30; ++i)
        run.step();
    return stateOf(run);
}

struct BadInput {
    std::string name;
    Args args;  // {dir} stands for the test's scratch folder, {state} for a file made from
    std::function<Bytes(Bytes)> damage;  // a good state, if given
    std::string says;                    // part of the line, with {dir} and {state} too
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

std::string withPaths(std::string text, const std::string& dir) {
    const std::pair<std::string, std::string> names[] = {{"{dir}", dir},
                                                         {"{state}", dir + "/run.state"}};
    for (const auto& [name, path] : names) {
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, name.size(), path);
    }
    return text;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GetOneLineAndStatus2) {
    const BadInput& c = GetParam();
    ScratchDirectory dir;
    if (c.damage) {
        const Bytes bytes = c.damage(goodState());
        std::ofstream(dir.path() + "/run.state", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Args argv = {DREADMOOR_VIEW};
    for (const std::string& arg : c.args)
        argv.push_back(withPaths(arg, dir.path()));
    ChildProcess view({argv, {"DISPLAY="}, dir.path() + "/view.log"});
    const auto status = view.waitForExit(30s);
    ASSERT_TRUE(status) << "still running";
    const std::string output = view.output();
    EXPECT_EQ(status->describe(), "exit status 2") << output;
    EXPECT_EQ(output.rfind("dreadmoor-view: ", 0), 0u) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
    EXPECT_NE(output.find(withPaths(c.says, dir.path())), std::string::npos) << output;
}

Bytes unchanged(Bytes b) {
    return b;
}

Bytes truncated(Bytes b) {
    b.resize(b.size() / 2);
    return b;
}

Bytes bitFlipped(Bytes b) {
    b[b.size() / 2] ^= 0x10;
    return b;
}

Bytes otherVersion(Bytes b) {
    b[8] = 3;
    return b;
}

Bytes text(Bytes) {
    const std::string words = "time_s,agents\n0,100\n";
    return Bytes(words.begin(), words.end());
}

Bytes empty(Bytes) {
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, BadInputs,
    ::testing::Values(
        BadInput{"UnknownOption", {"--seed", "1", "--speed", "2"}, {}, "--speed"},
        BadInput{"MisspeltOption",
                 {"--seed", "1", "--pasued"},
                 {},
                 "unknown option --pasued, did you mean --paused?"},
        BadInput{"SeedNotANumber", {"--seed", "seven"}, {}, "--seed"},
        // Shown escaped: the terminal gets no control character of the user's text.
        BadInput{"ControlCharacters", {"--seed", "\x07\x1b[2J"}, {}, "not '\\x07\\x1b[2J'"},
        BadInput{"UnknownParameter",
                 {"--seed", "1", "--set", "reech=30"},
                 {},
                 "no model parameter is called 'reech'; did you mean reach?"},
        BadInput{"ParameterSetTwice",
                 {"--seed", "1", "--set", "reach=5", "--set", "reach=6"},
                 {},
                 "--set reach is given twice"},
        BadInput{"ParameterOutOfRange",
                 {"--seed", "1", "--set", "reach=0"},
                 {},
                 "--set reach must be a number in (0, 1e+06]"},
        BadInput{"BandsOutOfOrder",
                 {"--seed", "1", "--set", "ladder.near=900"},
                 {},
                 "the ladder's bands must descend"},
        BadInput{"MissingParamsFile",
                 {"--seed", "1", "--params", "none.toml"},
                 {},
                 "--params none.toml cannot be opened"},
        BadInput{"ZeroStep", {"--seed", "1", "--dt", "0"}, {}, "--dt"},
        BadInput{"NeitherSeedNorFile", {}, {}, "--seed"},
        BadInput{"BothSeedAndFile", {"--seed", "1", "{state}"}, unchanged, "either"},
        BadInput{"StepWithAFile", {"{state}", "--dt", "0.1"}, unchanged, "--dt"},
        BadInput{
            "MissingFile", {"{dir}/missing.state"}, {}, "view: cannot open {dir}/missing.state"},
        BadInput{"AFolder", {"{dir}"}, {}, "view: {dir} is not a file"},
        BadInput{
            "MissingSaveFolder", {"--seed", "1", "--save-dir", "{dir}/nowhere"}, {}, "nowhere"},
        BadInput{"Truncated", {"{state}"}, truncated, "cut short"},
        BadInput{"FlippedBit", {"{state}"}, bitFlipped, "checksum"},
        BadInput{"AnotherVersion", {"{state}"}, otherVersion, "version 3"},
        BadInput{"NotAStateFile", {"{state}"}, text, "not a dreadmoor state file"},
        BadInput{"EmptyFile", {"{state}"}, empty, "not a dreadmoor state file"},
        BadInput{"RecordIntoAMissingFolder",
                 {"--seed", "1", "--record", "{dir}/nowhere"},
                 {},
                 "--record {dir}/nowhere is neither a folder nor"},
        // All else right, but nowhere to show it.
        BadInput{"NoDisplay", {"--seed", "1"}, {}, "cannot open the display"},
        BadInput{"NoDisplayForAFile", {"{state}"}, unchanged, "cannot open the display"}),
    [](const auto& info) { return info.param.name; });

// A display the viewer cannot open a window on, however it fails: one line and status 2, as
// for no display at all, not freeglut's own message and status 1.
struct UnusableDisplay {
    std::string name;
    bool server;       // a server without OpenGL; else no server at all
    std::string says;  // {display} stands for the display's name
};

void PrintTo(const UnusableDisplay& c, std::ostream* os) {
    *os << c.name;
}

class UnusableDisplays : public ::testing::TestWithParam<UnusableDisplay> {};

// A display number that no server has taken.
std::string displayWithoutServer() {
    for (int number = 4000;; ++number) {
        struct stat info;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (::stat(socket.c_str(), &info) != 0 && ::stat(lock.c_str(), &info) != 0)
            return ":" + std::to_string(number);
    }
}

TEST_P(UnusableDisplays, GetOneLineAndStatus2) {
    const UnusableDisplay& c = GetParam();
    ScratchDirectory dir;
    std::unique_ptr<VirtualDisplay> server;
    std::string display;
    if (c.server) {
        server = std::make_unique<VirtualDisplay>(dir.path(), VirtualDisplay::OpenGl::without);
        display = server->name();
    } else {
        display = displayWithoutServer();
    }
    ChildProcess view(
        {{DREADMOOR_VIEW, "--seed", "1"}, {"DISPLAY=" + display}, dir.path() + "/view.log"});
    const auto status = view.waitForExit(30s);
    ASSERT_TRUE(status) << "still running";
    const std::string output = view.output();
    EXPECT_EQ(status->describe(), "exit status 2") << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
    std::string says = c.says;
    says.replace(says.find("{display}"), 9, display);
    EXPECT_EQ(output.rfind("dreadmoor-view: " + says, 0), 0u) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, UnusableDisplays,
    ::testing::Values(UnusableDisplay{"NoServer", false, "cannot open the display {display}\n"},
                      UnusableDisplay{"NoOpenGl", true,
                                      "cannot open a window on the display {display}: OpenGL GLX "
                                      "extension not supported"}),
    [](const auto& info) { return info.param.name; });

// --version answers without a display, as --help does.
TEST(Viewer, VersionNamesTheProgramAndTheProjectVersion) {
    ScratchDirectory dir;
    ChildProcess view({{DREADMOOR_VIEW, "--version"}, {"DISPLAY="}, dir.path() + "/view.log"});
    const auto status = view.waitForExit(30s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->describe(), "exit status 0");
    EXPECT_EQ(view.output(), std::string("dreadmoor-view ") + DREADMOOR_VERSION_TEXT + "\n");
}

}  // namespace
