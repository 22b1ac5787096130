#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "agents/World.h"
#include "app/Picking.h"
#include "app/StatusText.h"
#include "platform/Clock.h"
#include "tests/support/AgentBuilders.h"

namespace {

// --- Frame clock ---------------------------------------------------------------------------

TEST(Clock, SecondsBetweenReadingsSurviveTheWrapOfTheCounter) {
    const struct {
        std::uint32_t previous, now;
        float seconds;
    } cases[] = {
        {1000u, 2000u, 1.0f},
        {5u, 5u, 0.0f},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f},
        {0xFFFFFFF0u, 0x10u, 0.032f},
        {0xFFFFFFFFu, 0u, 0.001f},
        {4294967000u, 704u, 1.0f},
        {0u, 16u, 0.016f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(secondsBetween(c.previous, c.now), c.seconds)
            << c.previous << " -> " << c.now;
    }
    EXPECT_EQ(secondsBetween(123u, 123u), 0.0f);
    EXPECT_GT(secondsBetween(0u, 0xFFFFFFFFu), 4294967.0f);
}

// --- Picking -------------------------------------------------------------------------------

struct PickCase {
    int x, y;
    bool hits;
};

// The agent stands at (100, 100). The test is strict in x and in y: exactly 5 misses.
const PickCase pickCases[] = {
    {100, 100, true},  {104, 104, true},  {96, 96, true},    {104, 96, true},
    {105, 100, false}, {95, 100, false},  {100, 105, false}, {100, 95, false},
    {105, 105, false}, {104, 105, false}, {200, 200, false},
};

TEST(Picking, HitsOnlyStrictlyWithinFivePixelsInXAndY) {
    for (const PickCase& c : pickCases) {
        World world;
        Agent* agent = aHuman().at(100.0f, 100.0f).addTo(world);
        EXPECT_EQ(pickAgent(world, c.x, c.y), c.hits ? agent : nullptr) << c.x << ", " << c.y;
    }
}

TEST(Picking, FourAndAHalfPixelsRightAndDownHits) {
    World world;
    Agent* agent = aZombie().at(99.5f, 99.5f).addTo(world);
    EXPECT_EQ(pickAgent(world, 104, 104), agent);
    EXPECT_EQ(pickAgent(world, 95, 95), agent);
    EXPECT_EQ(pickAgent(world, 105, 99), nullptr);
}

TEST(Picking, FirstInWorldOrderWinsAndTheDeadCount) {
    World world;
    Agent* risen = aHuman().at(100.0f, 100.0f).risen().addTo(world);
    Agent* deadZombie = aZombie().at(102.0f, 100.0f).dead().addTo(world);
    aZombie().at(101.0f, 101.0f).addTo(world);
    EXPECT_EQ(pickAgent(world, 100, 100), risen);
    EXPECT_EQ(pickAgent(world, 106, 100), deadZombie);
}

TEST(Picking, NaNPositionsNeverMatchAndAnEmptyWorldGivesNull) {
    World empty;
    EXPECT_EQ(pickAgent(empty, 0, 0), nullptr);

    World world;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    aHuman().at(nan, 0.0f).addTo(world);
    aHuman().at(0.0f, nan).addTo(world);
    EXPECT_EQ(pickAgent(world, 0, 0), nullptr);
    Agent* later = aHuman().at(1.0f, 1.0f).addTo(world);
    EXPECT_EQ(pickAgent(world, 0, 0), later);
}

// --- Status text ---------------------------------------------------------------------------

std::string printed(float value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

TEST(StatusText, ValuesShowOneDecimalAsPrintfDoes) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {100.0f, "Health: 100.0"}, {-3.0f, "Health: -3.0"},  {2.34f, "Health: 2.3"},
        {0.0f, "Health: 0.0"},     {-0.04f, "Health: -0.0"}, {99.96f, "Health: 100.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelledValue("Health", c.value), c.text);
}

TEST(StatusText, ExtremeValuesAreNeitherCutNorOverflowed) {
    const float values[] = {-FLT_MAX,
                            FLT_MAX,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            FLT_MIN};
    for (float v : values) {
        EXPECT_EQ(labelledValue("Hornyness", v), "Hornyness: " + printed(v));
    }
    EXPECT_EQ(printed(-FLT_MAX).size(), 42u);
    EXPECT_EQ(labelledValue("Hornyness", -FLT_MAX).size(), 53u);
}

TEST(StatusText, AZombieHasThreeLines) {
    const Zombie z = aZombie().health(87.3f).hunger(61.7f).build();
    const std::vector<std::string> expected = {"Type: Zombie", "Health: 87.3", "Hunger: 61.7"};
    EXPECT_EQ(statusLines(z), expected);

    Zombie dead = aZombie().dead().build();
    dead.health = -2.5f;
    EXPECT_EQ(statusLines(dead)[0], "Type: Zombie");
    EXPECT_EQ(statusLines(dead)[1], "Health: -2.5");
}

TEST(StatusText, AHumanHasFourLines) {
    const Human h = aHuman().health(12.5f).courage(-3.0f).hornyness(100.0f).build();
    const std::vector<std::string> expected = {"Type: Human", "Health: 12.5", "Courage: -3.0",
                                               "Hornyness: 100.0"};
    EXPECT_EQ(statusLines(h), expected);
}

TEST(StatusText, RisenRemainsShowAsAZombieWithNoHunger) {
    Human h = aHuman().courage(20.0f).hornyness(70.0f).risen().build();
    h.health = -4.8f;
    const std::vector<std::string> expected = {"Type: Zombie", "Health: -4.8", "Hunger: 0.0"};
    EXPECT_EQ(statusLines(h), expected);

    h.kind = humanKind;  // dead but not risen: still a human
    EXPECT_EQ(statusLines(h).size(), 4u);
    EXPECT_EQ(statusLines(h)[0], "Type: Human");
}

}  // namespace
