#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ReferenceSearches.h"
#include "SearchIndex.h"
#include "Searches.h"
#include "TieStates.h"

namespace {

// Which step of the mood ladder an average gives.
int band(float average) {
    if (average > 600.0f)
        return 0;
    if (average > 500.0f)
        return 1;
    if (average > 300.0f)
        return 2;
    if (average > 200.0f)
        return 3;
    return 4;
}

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

TEST_P(IndexedSearches, AnswerAsTheWholeListWalks) {
    World world;
    addTieState(world, GetParam());
    SearchIndex& index = world.searchIndex();
    index.prepare(world);
    const ActiveSearchIndex active(index);
    index.beginUpdate(0);

    EXPECT_EQ(bravestLivingHuman(world), reference::bravestLivingHuman(world));
    for (int gender : {0, 1}) {
        EXPECT_EQ(mostWillingPartner(world, gender), reference::mostWillingPartner(world, gender));
    }
    for (const Vector3& q : queries(world, GetParam().seed)) {
        SCOPED_TRACE(::testing::Message() << "from (" << q.x << ", " << q.y << ")");
        EXPECT_EQ(nearestLiving(world, q, zombieKind),
                  reference::nearestLiving(world, q, zombieKind));
        EXPECT_EQ(nearestLiving(world, q, humanKind),
                  reference::nearestLiving(world, q, humanKind));
        EXPECT_EQ(nearestHumanDeadFirst(world, q), reference::nearestHumanDeadFirst(world, q));
        for (int gender : {0, 1}) {
            EXPECT_EQ(band(averageDistanceToOtherGender(world, q, gender)),
                      band(reference::averageDistanceToOtherGender(world, q, gender)));
        }
        EXPECT_EQ(band(averageDistanceToLivingHumans(world, q)),
                  band(reference::averageDistanceToLivingHumans(world, q)));
    }
}

INSTANTIATE_TEST_SUITE_P(States, IndexedSearches, ::testing::ValuesIn(states),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(0, 1) +
                                    std::to_string(info.param.seed);
                         });

// Members exactly on the lines between cells, queries on lines and corners as well.
TEST(SpatialSetNearest, FindsTheWalksAnswerOnCellBorders) {
    // 400 members over a 100 by 100 box make a grid of 10-pixel cells; lattice points repeat.
    std::mt19937 random(31);
    std::vector<SpatialSet::Member> members = {{0.0f, 0.0f, 0}, {100.0f, 100.0f, 1}};
    for (std::uint32_t slot = 2; slot < 400; ++slot) {
        members.push_back({10.0f * static_cast<float>(random() % 11),
                           10.0f * static_cast<float>(random() % 11), slot});
    }
    SpatialSet set;
    set.reset(members, false);
    ASSERT_EQ(set.geometry().cellSize, 10.0);

    for (int qx = -20; qx <= 120; qx += 5) {
        for (int qy = -20; qy <= 120; qy += 5) {
            const Vector3 from(static_cast<float>(qx), static_cast<float>(qy), 0.0f);
            SpatialSet::Nearest walked;
            for (const auto& m : members) {
                const float d = (Vector3(m.x, m.y, 0.0f) - from).length();
                if (walked.slot == SpatialSet::none || d < walked.distance)
                    walked = {m.slot, d};
            }
            const SpatialSet::Nearest found = set.nearest(from);
            EXPECT_EQ(found.slot, walked.slot) << qx << ", " << qy;
            EXPECT_EQ(found.distance, walked.distance) << qx << ", " << qy;
        }
    }
}

}  // namespace
