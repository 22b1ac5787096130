#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "agents/search/AgentGrid.h"
#include "agents/search/DistanceBands.h"
#include "agents/search/MoodLadder.h"
#include "agents/search/SearchIndex.h"
#include "agents/search/Searches.h"
#include "agents/search/WholeListSearches.h"
#include "tests/differential/TieStates.h"

namespace {

std::vector<Vector3> queries(const World& world, unsigned seed) {
    std::vector<Vector3> points;
    for (const Agent* agent : world)
        points.push_back(agent->position);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> anywhere(-1500.0f, 2500.0f);
    for (int i = 0; i < 200; ++i) {
        points.emplace_back(anywhere(random), anywhere(random), 0.0f);
        points.emplace_back(std::round(anywhere(random) / 50.0f) * 50.0f,
                            std::round(anywhere(random) / 50.0f) * 50.0f, 0.0f);
    }
    return points;
}

const TieState states[] = {
    {"lattice", 400, 10.0f, 0.0f, 300.0f, 0.3f, 0.3f, 0.15f, 0.3f, 0.2f, false, 21},
    {"coarse lattice", 300, 100.0f, -400.0f, 1400.0f, 0.3f, 0.3f, 0.15f, 0.3f, 0.2f, false, 22},
    {"field", 2000, 0.0f, 0.0f, 1024.0f, 0.2f, 0.3f, 0.1f, 0.3f, 0.2f, false, 23},
    {"one spot", 100, 1000.0f, 0.0f, 1.0f, 0.3f, 0.3f, 0.15f, 0.3f, 0.2f, false, 24},
};

class IndexedSearches : public ::testing::TestWithParam<TieState> {};

Human& firstLivingHuman(World& world) {
    for (Agent* agent : world) {
        if (agent->kind == humanKind && agent->alive)
            return static_cast<Human&>(*agent);
    }
    throw std::logic_error("no living human");
}

TEST_P(IndexedSearches, AnswerAsTheWholeListWalks) {
    World world;
    addTieState(world, GetParam());
    SearchIndex& index = world.searchIndex();
    index.prepare();
    const ActiveSearchIndex active(index);
    // The courage search reads its asker afresh: the asker must be the agent being updated.
    Human& asker = firstLivingHuman(world);
    std::uint32_t slot = 0;
    while (index.agent(slot) != &asker)
        ++slot;
    index.beginUpdate(slot);

    EXPECT_EQ(bravestLivingHuman(world, asker), wholeList::bravestLivingHuman(world));
    for (int gender : {0, 1}) {
        EXPECT_EQ(mostWillingPartner(world, gender), wholeList::mostWillingPartner(world, gender));
    }
    for (const Vector3& q : queries(world, GetParam().seed)) {
        SCOPED_TRACE(::testing::Message() << "from (" << q.x << ", " << q.y << ")");
        EXPECT_EQ(nearestLiving(world, q, zombieKind),
                  wholeList::nearestLiving(world, q, zombieKind));
        EXPECT_EQ(nearestLiving(world, q, humanKind),
                  wholeList::nearestLiving(world, q, humanKind));
        EXPECT_EQ(nearestHumanDeadOrAlive(world, q), wholeList::nearestHumanDeadOrAlive(world, q));
    }
    EXPECT_EQ(index.counts().walked, 0u) << "nearest and highest searches handed to the walk";

    // On these lattices some averages fall exactly on an edge of the ladder; the index hands
    // those to the walk.
    for (const Vector3& q : queries(world, GetParam().seed)) {
        SCOPED_TRACE(::testing::Message() << "from (" << q.x << ", " << q.y << ")");
        for (int gender : {0, 1}) {
            EXPECT_EQ(moodStepByOtherGender(world, q, gender),
                      wholeList::moodStepByOtherGender(world, q, gender));
        }
        EXPECT_EQ(moodStepByLivingHumans(world, q), wholeList::moodStepByLivingHumans(world, q));
    }
}

INSTANTIATE_TEST_SUITE_P(States, IndexedSearches, ::testing::ValuesIn(states),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(0, 1) +
                                    std::to_string(info.param.seed);
                         });

// Members exactly on the lines between cells, queries on lines and corners as well.
TEST(AgentGridNearest, FindsTheWalksAnswerOnCellBorders) {
    // 800 members over a 100 by 100 box make a grid of 10-pixel cells; lattice points repeat.
    std::mt19937 random(31);
    std::vector<AgentGrid::Member> members = {{0.0f, 0.0f, 0, 0}, {100.0f, 100.0f, 1, 0}};
    for (std::uint32_t slot = 2; slot < 800; ++slot) {
        members.push_back({10.0f * static_cast<float>(random() % 11),
                           10.0f * static_cast<float>(random() % 11), slot, 0});
    }
    AgentGrid grid;
    grid.layOut(members);
    ASSERT_EQ(grid.geometry().cellSize, 10.0);

    for (int qx = -20; qx <= 120; qx += 5) {
        for (int qy = -20; qy <= 120; qy += 5) {
            const Vector3 from(static_cast<float>(qx), static_cast<float>(qy), 0.0f);
            AgentGrid::Nearest walked;
            for (const auto& m : members) {
                const float d = (Vector3(m.x, m.y, 0.0f) - from).length();
                if (walked.slot == AgentGrid::none || d < walked.distance)
                    walked = {m.slot, d, 0};
            }
            const AgentGrid::Nearest found = grid.nearest(from, AgentGrid::ranks(0, 0, 0));
            EXPECT_EQ(found.slot, walked.slot) << qx << ", " << qy;
            EXPECT_EQ(found.distance, walked.distance) << qx << ", " << qy;
        }
    }
}

// A grid laid out once, then changed the way a pass changes it: members step out of their
// cells (far, now and then), die (retagged), leave, and arrive, many at one spot so that cells
// overflow and the grid lays itself out again. After every change it must answer as a walk over
// what its members now are.
TEST(AgentGridChanges, AnswerAsAWalkOverTheMembersAfterEveryChange) {
    std::mt19937 random(41);
    std::uniform_real_distribution<float> field(0.0f, 300.0f), step(-3.0f, 3.0f);
    std::vector<AgentGrid::Member> members;
    for (std::uint32_t slot = 0; slot < 600; ++slot)
        members.push_back(
            {field(random), field(random), slot, static_cast<std::uint8_t>(slot % 3)});
    AgentGrid grid(2);
    grid.layOut(members);
    std::vector<bool> present(members.size(), true);

    const AgentGrid::Ranks deadFirst = AgentGrid::ranks(1, 1, 0);
    const std::uint8_t living[] = {0, 1};
    DistanceBands bands;
    for (int change = 0; change < 3000; ++change) {
        const auto slot = static_cast<std::uint32_t>(random() % members.size());
        AgentGrid::Member& m = members[slot];
        switch (random() % 8) {
            case 0:  // arrives at a crowded spot
                members.push_back({150.0f + step(random), 150.0f + step(random),
                                   static_cast<std::uint32_t>(members.size()),
                                   static_cast<std::uint8_t>(random() % 3)});
                present.push_back(true);
                grid.place(members.back());
                break;
            case 1:  // dies or leaves
                if (m.tag != 2 && present[slot]) {
                    m.tag = 2;
                    grid.place(m);
                } else {
                    present[slot] = false;
                    grid.remove(slot);
                }
                break;
            case 2:  // a long way
                m.x = field(random);
                if (present[slot])
                    grid.place(m);
                break;
            default:
                m.x += step(random);
                m.y += step(random);
                if (present[slot])
                    grid.place(m);
        }

        const Vector3 from(field(random), field(random), 0.0f);
        AgentGrid::Nearest walked;
        double sum = 0.0;
        double count = 0.0;
        for (const AgentGrid::Member& w : members) {
            if (!present[w.slot])
                continue;
            const float d = (Vector3(w.x, w.y, 0.0f) - from).length();
            const std::uint8_t rank = deadFirst[w.tag];
            if (walked.slot == AgentGrid::none || d < walked.distance ||
                (d == walked.distance && rank < walked.rank)) {
                walked = {w.slot, d, rank};
            }
            if (w.tag != 2) {
                sum += d;
                ++count;
            }
        }
        const AgentGrid::Nearest found = grid.nearest(from, deadFirst);
        ASSERT_EQ(found.slot, walked.slot) << "after change " << change;
        // Random positions put no average within the bounds' margins of an edge: the bands
        // must decide every one.
        const std::optional<float> step = bands.moodStep(grid, living, 2, from);
        ASSERT_TRUE(step.has_value()) << "after change " << change;
        ASSERT_EQ(*step, moodStep(static_cast<float>(sum / count))) << "after change " << change;
    }
}

}  // namespace
