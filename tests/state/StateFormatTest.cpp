/*
 * Checks the binary state encoding. encodeState of a SavedRun and a World, decoded by decodeState
 * and encoded again, must give the same world and the very same bytes. Equal worlds must give
 * equal bytes, and a loaded world must run on identically. The tests also check that version-1
 * files load with the default parameters. Every cut, every flipped bit and every listed damage
 * must be refused with one line, leaving the world empty. resign recomputes the checksum, so a
 * damage reaches the checks that lie behind it.
 */
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "agents/ModelParamTable.h"
#include "agents/Passes.h"
#include "agents/World.h"
#include "state/StateFormat.h"
#include "tests/support/AgentBuilders.h"
#include "tests/support/OutbreakStates.h"
#include "tests/support/WorldHash.h"

namespace {

using Bytes = std::vector<unsigned char>;

SavedRun someRun() {
    SavedRun run;
    run.seed = 1;
    run.width = 1024;
    run.height = 768;
    // As the small world below has them: its starting population still in the list, and
    // undecided while humans and zombies live.
    run.zombies = 2;
    run.humans = 4;
    run.winner = 0;
    run.dt = 0.05;
    run.decidedAt = 0.0;
    run.maxAgents = 200000;
    run.steps = 400;
    run.randomDraws = 110;
    return run;
}

// A small world with every kind of record: living and dead humans of both genders, risen
// remains, living and dead zombies, targets forwards, backwards and to itself, and fields
// holding NaNs (with a payload), infinities and negative zero.
void addSmallWorld(World& world) {
    Human* a = aHuman().at(10.0f, 20.0f).courage(80.0f).addTo(world);
    Human* b = aHuman().gender(1).at(30.0f, 40.0f).hornyness(99.0f).fleeing().addTo(world);
    Zombie* z = aZombie().at(-5.0f, 1e9f).hunger(77.0f).addTo(world);
    Human* dead = aHuman().at(1.0f, 2.0f).dead().timer(9.5f).addTo(world);
    Human* risen = aHuman().gender(1).risen().addTo(world);
    Zombie* gone = aZombie().dead().addTo(world);
    // Together with 610 to 612, these cover a pair pointing at each other, a self-target, a
    // forward target (record 3 to record 4) and no target. The round-trip test checks them by
    // index in this insertion order.
    a->target = z;
    z->target = a;
    b->target = b;
    dead->target = risen;
    gone->target = nullptr;
    std::uint32_t payload = 0x7fc12345u;
    float nan;
    std::memcpy(&nan, &payload, sizeof nan);
    b->heading = Vector3(nan, -0.0f, std::numeric_limits<float>::infinity());
    z->timer = std::numeric_limits<float>::quiet_NaN();
}

// Signs a body again, so that a test can reach the checks behind the checksum.
void resign(Bytes& bytes) {
    // XXH64 with seed 0 over the bytes between the header and the trailer, written least
    // significant byte first at the trailer's start, where the decoder reads the checksum.
    const std::size_t bodyEnd = bytes.size() - stateTrailerBytes;
    std::uint64_t sum = XXH64(bytes.data() + stateHeaderBytes, bodyEnd - stateHeaderBytes, 0);
    for (std::size_t i = 0; i < 8; ++i)
        bytes[bodyEnd + i] = static_cast<unsigned char>(sum >> (8 * i));
}

std::string decode(const Bytes& bytes, SavedRun& run, World& world) {
    return decodeState(bytes.data(), bytes.size(), run, world).text();
}

TEST(StateFormat, RoundTripGivesTheSameWorldAndTheSameBytes) {
    World world;
    addSmallWorld(world);
    const Bytes bytes = encodeState(someRun(), world);
    EXPECT_EQ(bytes.size(), stateHeaderBytes + stateRunBytes + stateParamsBytes +
                                6 * stateAgentBytes + stateTrailerBytes);

    SavedRun run;
    World loaded;
    ASSERT_EQ(decode(bytes, run, loaded), "");
    EXPECT_EQ(hashWorld(loaded), hashWorld(world));
    // Encoding the decoded world again must give identical bytes. This covers the NaN payload, the
    // negative zero and each target index, not just values that compare equal.
    EXPECT_EQ(encodeState(run, loaded), bytes);
    const SavedRun expected = someRun();
    EXPECT_EQ(run.seed, expected.seed);
    EXPECT_EQ(run.dt, expected.dt);
    EXPECT_EQ(run.decidedAt, expected.decidedAt);
    EXPECT_EQ(run.steps, expected.steps);
    EXPECT_EQ(run.randomDraws, expected.randomDraws);
    EXPECT_EQ(run.winner, expected.winner);

    // Gives the i-th agent in list order, which is the order addSmallWorld added them: a, b, z,
    // dead, risen, gone.
    auto at = [&](std::size_t i) { return *std::next(loaded.begin(), static_cast<long>(i)); };
    EXPECT_EQ(at(0)->target, at(2));
    EXPECT_EQ(at(2)->target, at(0));
    EXPECT_EQ(at(1)->target, at(1));
    EXPECT_EQ(at(3)->target, at(4));
    EXPECT_EQ(at(5)->target, nullptr);
    EXPECT_NE(dynamic_cast<Human*>(at(4)), nullptr);  // risen remains stay a Human of kind 1
    EXPECT_EQ(at(4)->kind, zombieKind);
    EXPECT_TRUE(std::isnan(at(2)->timer));
}

// A world in the middle of the explosion goes on exactly as the one it was saved from.
TEST(StateFormat, ALoadedWorldRunsOnAsTheSavedOne) {
    World world;
    outbreak::start(world, 1);
    outbreak::runUntil(world, 600, outbreak::explosionStep, 20000);
    SavedRun run;
    World loaded;
    ASSERT_EQ(decode(encodeState(someRun(), world), run, loaded), "");
    for (int pass = 0; pass < 100; ++pass) {
        updatePass(world, outbreak::explosionStep);
        updatePass(loaded, outbreak::explosionStep);
    }
    EXPECT_EQ(hashWorld(loaded), hashWorld(world));
}

TEST(StateFormat, EqualWorldsGiveEqualBytes) {
    World first;
    World second;
    outbreak::start(first, 3);
    outbreak::start(second, 3);
    // Two separately built worlds from seed 3 must encode identically, so nothing tied to one
    // process's memory, such as pointer values, reaches the bytes.
    EXPECT_EQ(encodeState(someRun(), first), encodeState(someRun(), second));
}

Bytes smallState() {
    World world;
    addSmallWorld(world);
    return encodeState(someRun(), world);
}

// Every cut and every flipped bit is refused with a line, and leaves the world empty.
TEST(StateFormat, EveryTruncationAndEveryFlippedBitIsRefused) {
    const Bytes bytes = smallState();
    // Every prefix from 0 bytes up to one byte short is tried, and then each of the size × 8
    // single-bit flips.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SavedRun run;
        World world;
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
        ASSERT_NE(decode(cut, run, world), "") << "cut at " << size;
        // A refused decode must not leave partly loaded agents in the world.
        ASSERT_TRUE(world.empty());
    }
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        Bytes flipped = bytes;
        flipped[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        SavedRun run;
        World world;
        ASSERT_NE(decode(flipped, run, world), "") << "bit " << bit;
        ASSERT_TRUE(world.empty());
    }
}

TEST(StateFormat, KeepsTheModelParameters) {
    World world;
    addSmallWorld(world);
    SavedRun saved = someRun();
    saved.params.reach = 33.5f;
    saved.params.newborn.strength = 60.0f;
    saved.params.ladder.near = 150.0f;
    const Bytes bytes = encodeState(saved, world);
    SavedRun run;
    World loaded;
    ASSERT_EQ(decode(bytes, run, loaded), "");
    EXPECT_EQ(run.params.reach, 33.5f);
    EXPECT_EQ(run.params.newborn.strength, 60.0f);
    EXPECT_EQ(run.params.ladder.near, 150.0f);
    EXPECT_EQ(run.params.zombie.speed, ModelParams().zombie.speed);
    EXPECT_EQ(encodeState(run, loaded), bytes);
    EXPECT_EQ(stateParamsBytes, 4 * modelParamTable().size()) << "a float per parameter";
}

// A file of the first version has no parameters: its run is the default model's, and it
// reads back as it always did.
TEST(StateFormat, ReadsTheFirstVersionWithTheDefaultParameters) {
    World world;
    addSmallWorld(world);
    SavedRun saved = someRun();
    Bytes bytes = encodeState(saved, world);
    bytes.erase(
        bytes.begin() + static_cast<long>(stateHeaderBytes + stateRunBytes),
        bytes.begin() + static_cast<long>(stateHeaderBytes + stateRunBytes + stateParamsBytes));
    // A version-1 file is built by removing the parameter block, setting the version in byte 8 to
    // 1, writing the new body length into bytes 16 to 23, and re-signing.
    bytes[8] = 1;
    const std::uint64_t body = bytes.size() - stateHeaderBytes - stateTrailerBytes;
    for (std::size_t i = 0; i < 8; ++i)
        bytes[16 + i] = static_cast<unsigned char>(body >> (8 * i));
    resign(bytes);
    SavedRun run;
    // A non-default value set before decoding shows that the decoder fills in the default
    // parameters, not that it merely leaves them alone.
    run.params.reach = 1.0f;
    World loaded;
    ASSERT_EQ(decode(bytes, run, loaded), "");
    EXPECT_EQ(hashWorld(loaded), hashWorld(world));
    EXPECT_EQ(run.steps, saved.steps);
    EXPECT_EQ(run.params.reach, ModelParams().reach);
    EXPECT_EQ(encodeState(run, loaded), encodeState(saved, world)) << "saved again as version 2";
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    const char* message;  // a part of the line that explains it
};

// These are the starts of the run block, the parameter block and the first agent record. The
// damages write at fixed distances from them: the width at runAt + 4, the populations at + 12 and
// + 16, the winner at + 20, the time step at + 24, the agent limit at + 40 and the agent count at
// + 64. In an agent record the class is at + 0, fleeing at + 2, the kind at + 4, the gender at + 8
// and the target at + 12.
constexpr std::size_t runAt = stateHeaderBytes;
constexpr std::size_t paramsAt = stateHeaderBytes + stateRunBytes;
constexpr std::size_t firstAgentAt = paramsAt + stateParamsBytes;

// Writes the value least significant byte first, which is the byte order the damages assume for
// the format's integers.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void put64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (std::size_t i = 0; i < 8; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Damage behind a valid checksum: what a faulty writer, or a crafted file, could hold.
const Damage damages[] = {
    {"another version", [](Bytes& b) { put32(b, 8, 3); }, "version 3"},
    {"a parameter out of its range", [](Bytes& b) { put32(b, paramsAt, 0xbf800000u); },
     "parameters no run may have: zombie.hunger"},
    {"a parameter not a number", [](Bytes& b) { put32(b, paramsAt + 4, 0x7fc00000u); },
     "parameters no run may have: zombie.health"},
    {"not a state file", [](Bytes& b) { std::memcpy(b.data(), "PK\x03\x04", 4); },
     "not a dreadmoor state file"},
    {"bytes to spare", [](Bytes& b) { b.insert(b.end() - 8, 76, 0); }, "cut short or has"},
    {"count larger than the file", [](Bytes& b) { put64(b, runAt + 64, 7); }, "agent count"},
    {"count far beyond the file", [](Bytes& b) { put64(b, runAt + 64, ~0ull / 2); }, "agent count"},
    {"target outside the list", [](Bytes& b) { put32(b, firstAgentAt + 12, 6); },
     "target outside the list"},
    {"unknown kind", [](Bytes& b) { put32(b, firstAgentAt + 4, 5); }, "unknown kind 5"},
    {"unknown class", [](Bytes& b) { b[firstAgentAt] = 2; }, "damaged"},
    {"gender 2", [](Bytes& b) { put32(b, firstAgentAt + 8, 2); }, "damaged"},
    {"zero time step", [](Bytes& b) { put64(b, runAt + 24, 0); }, "time step"},
    {"time step below a float's reach", [](Bytes& b) { put64(b, runAt + 24, 1); }, "time step"},
    {"empty field", [](Bytes& b) { put32(b, runAt + 4, 0); }, "field"},
    {"unknown winner", [](Bytes& b) { b[runAt + 20] = 9; }, "winner"},
    {"time step beyond a float's range", [](Bytes& b) { put64(b, runAt + 24, 0x7e37e43c8800759cull); },
     "time step"},
    {"agent limit of 0", [](Bytes& b) { put64(b, runAt + 40, 0); }, "agent limit no run may have"},
    {"agent limit beyond the command line's",
     [](Bytes& b) { put64(b, runAt + 40, ~0ull); }, "agent limit no run may have"},
    {"starting population above the limit", [](Bytes& b) { put64(b, runAt + 40, 5); },
     "starting population above its agent limit"},
    {"starting populations that overflow",
     [](Bytes& b) {
         // Each starting count is set to 0x7fffffff and the limit is raised, so the sum of nearly
         // 2^32 is not first refused as above the limit. It must then be caught as far more than
         // the six records.
         put32(b, runAt + 12, 0x7fffffffu);
         put32(b, runAt + 16, 0x7fffffffu);
         put64(b, runAt + 40, ~0ull / 2);
     },
     "fewer agents than its starting population"},
    {"more starting humans than the list holds", [](Bytes& b) { put32(b, runAt + 16, 5); },
     "fewer agents than its starting population"},
    {"zombies won with living humans", [](Bytes& b) { b[runAt + 20] = 2; },
     "a win of the zombies with 2 living humans"},
    {"humans won with living zombies", [](Bytes& b) { b[runAt + 20] = 1; },
     "a win of the humans with zombies"},
    {"nobody won with agents alive", [](Bytes& b) { b[runAt + 20] = 3; },
     "nobody won with agents living"},
    {"fleeing neither 0 nor 1", [](Bytes& b) { b[firstAgentAt + 2] = 2; }, "damaged"},
};

class DamagedState : public testing::TestWithParam<Damage> {};

// The small state has six records (indices 0 to 5) and a starting population of 2 zombies and 4
// humans. So target 6, an agent count of 7, a limit of 5 and 5 starting humans (against four human
// records) each fall just outside. With both living humans (a and b), a zombie win yields the
// message's "2 living humans".
TEST_P(DamagedState, IsRefusedWithOneLine) {
    Bytes bytes = smallState();
    GetParam().apply(bytes);
    // Without re-signing, every damage would be refused at the checksum instead of at the check
    // that message names.
    resign(bytes);
    SavedRun run;
    World world;
    const std::string problem = decode(bytes, run, world);
    EXPECT_NE(problem.find(GetParam().message), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_TRUE(world.empty());
}

// Test names may hold only letters, digits and underscores, so this keeps just the alphanumeric
// characters: "a parameter out of its range" becomes "aparameteroutofitsrange".
INSTANTIATE_TEST_SUITE_P(Cases, DamagedState, testing::ValuesIn(damages), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    }
    return name;
});

}  // namespace
