/*
 * Checks the order and timing of updatePass and what drawPass draws, on worlds built with the
 * agent builders or with Probe, a test agent that logs its updates. One update pass walks the
 * world in order and also updates any agent appended during the pass, with the same step. Searches
 * made inside a pass keep their tie rules and see what agents updated earlier in that pass
 * changed. drawPass draws into a RecordingCanvas, which the draw tests count and compare by
 * operation.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <vector>

#include "agents/Passes.h"
#include "agents/World.h"
#include "tests/support/AgentBuilders.h"
#include "tests/support/RecordingCanvas.h"

namespace {

// Records each update in a shared log and, on its first update, may append a newcomer.
class Probe : public Agent {
public:
    // One logged update: which probe ran and with what step.
    struct Entry {
        int id;
        float dt;
    };

    // spawns is how many generations of newcomers this probe starts: 2 makes a child that itself
    // spawns once.
    Probe(int id, std::vector<Entry>& log, int spawns = 0)
        : Agent(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                Vector3(1.0f, 1.0f, 1.0f)),
          id_(id),
          log_(log),
          spawns_(spawns) {
        kind = zombieKind;  // every agent of kind 0 is a Human; a probe is not
    }

    // Logs first, so the log order is the order in which updatePass calls the agents.
    void update(const float& dt, World& world) override {
        log_.push_back({id_, dt});
        if (spawns_ > 0) {
            // Newcomers are numbered id × 10 (1 → 10 → 100), which lets the log show who was
            // appended by whom.
            world.push_back(new Probe(id_ * 10, log_, spawns_ - 1));
            // Zeroed after the first append, so a probe appends at most once over all passes.
            spawns_ = 0;
        }
    }
    void takeDamage(const float&, const float&) override {}

private:
    int id_;
    std::vector<Entry>& log_;
    int spawns_;
};

TEST(UpdatePass, NewcomersAreUpdatedInTheSamePassAfterTheOlderAgents) {
    std::vector<Probe::Entry> log;
    World world;
    world.push_back(new Probe(1, log, 2));  // appends 10, which appends 100
    world.push_back(new Probe(2, log));
    world.push_back(new Probe(3, log, 1));  // appends 30
    updatePass(world, 0.125f);

    // Older agents 1, 2, 3 run first. Then come 10 and 30, appended by 1 and 3 in that order. Last
    // is 100, appended while 10 was updated later in the same pass.
    const int expectedOrder[] = {1, 2, 3, 10, 30, 100};
    ASSERT_EQ(log.size(), std::size(expectedOrder));
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].id, expectedOrder[i]) << "position " << i;
        EXPECT_EQ(log[i].dt, 0.125f) << "position " << i;
    }
    EXPECT_EQ(world.size(), 6u);

    log.clear();
    // Second pass: the three newcomers are now old agents and are updated like the rest.
    updatePass(world, 0.5f);
    EXPECT_EQ(log.size(), 6u);  // nobody appends twice
}

TEST(UpdatePass, ANewbornIsUpdatedWithTheSameStep) {
    World world;
    Human* parent =
        aHuman().gender(0).at(100.0f, 100.0f).health(50.0f).hornyness(100.0f).addTo(world);
    Human* partner = aHuman().gender(1).at(105.0f, 100.0f).hornyness(60.0f).addTo(world);
    // The two humans are 5 pixels apart and both willing, so they mate in this pass and a third
    // agent is appended.
    updatePass(world, 0.25f);
    ASSERT_EQ(world.size(), 3u);
    const Agent* child = world.back();
    // A timer of exactly one step shows the child got one update of 0.25 in the pass that made it.
    EXPECT_EQ(child->timer, 0.25f);
    EXPECT_EQ(parent->timer, 0.25f);
    EXPECT_EQ(partner->timer, 0.25f);
    // Mating takes the partner's hornyness to zero.
    EXPECT_EQ(partner->hornyness, 0.0f);
}

TEST(UpdatePass, ARisenZombieIsUpdatedWithTheSameStep) {
    World world;
    // 9.9 + 0.25 carries the corpse's timer past 10 in this pass, so it rises.
    Human* dead = aHuman().at(100.0f, 100.0f).timer(9.9f).dead().addTo(world);
    Human* prey = aHuman().at(100.0f, 110.0f).addTo(world);
    updatePass(world, 0.25f);
    ASSERT_EQ(world.size(), 3u);
    // The corpse itself turns to zombieKind, while the zombie that goes on acting is appended at
    // the back of the world.
    EXPECT_EQ(dead->kind, zombieKind);
    const Agent* risen = world.back();
    EXPECT_EQ(risen->timer, 0.25f);
    EXPECT_EQ(risen->target, prey);
    EXPECT_EQ(prey->health, 95.0f);  // bitten in the same pass: 0.25 s at strength 20
}

// The searches made during a pass keep the rules of the plain walks: first of equals in world
// order, the dead first in the hunger branch, the asking human among the bravest. In each
// scenario nothing updated before the searcher changes what it looks at.
struct InPassScenario {
    const char* name;
    // Fills the world; returns the searcher and sets the target it should choose.
    Agent* (*build)(World& world, Agent*& expected);
};

// Each scenario places the expected target so that nearness alone would pick another agent or tie
// with one. Only the tie rule named in its title gives the expected answer.
const InPassScenario inPassScenarios[] = {
    {"hunt: first of two equally near humans",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* z = aZombie().at(100.0f, 100.0f).addTo(w);
         expected = aHuman().at(140.0f, 100.0f).addTo(w);
         aHuman().at(60.0f, 100.0f).addTo(w);
         return z;
     }},
    {"hunger: a corpse beats a living human at the same distance",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* z = aZombie().at(100.0f, 100.0f).hunger(90.0f).addTo(w);
         aHuman().at(60.0f, 100.0f).addTo(w);
         expected = aHuman().at(140.0f, 100.0f).dead().addTo(w);
         return z;
     }},
    {"hunger: risen remains are no target",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* z = aZombie().at(100.0f, 100.0f).hunger(90.0f).addTo(w);
         aHuman().at(101.0f, 100.0f).risen().addTo(w);
         expected = aHuman().at(400.0f, 100.0f).addTo(w);
         return z;
     }},
    {"group: the asking human is the first of the bravest",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* h = aHuman().at(100.0f, 100.0f).health(75.0f).addTo(w);
         aHuman().at(300.0f, 100.0f).addTo(w);
         // The searcher counts itself among the candidates: with equal courage it comes before the
         // human at 300.
         expected = h;
         return h;
     }},
    {"group: an earlier human of equal courage wins",
     [](World& w, Agent*& expected) -> Agent* {
         // Built before the searcher, so with equal courage it wins on world order.
         expected = aHuman().at(300.0f, 100.0f).addTo(w);
         return aHuman().at(100.0f, 100.0f).health(75.0f).addTo(w);
     }},
    {"mate: a dead partner counts, the first of equals wins",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* h = aHuman().gender(0).at(100.0f, 100.0f).health(50.0f).hornyness(100.0f).addTo(w);
         aHuman().gender(1).at(100.0f, 400.0f).hornyness(100.0f).risen().addTo(w);
         // The risen partner is skipped despite its hornyness of 100. The dead one ties the living
         // one at 80 and wins by coming first, even though it is farther away.
         expected = aHuman().gender(1).at(100.0f, 300.0f).hornyness(80.0f).dead().addTo(w);
         aHuman().gender(1).at(100.0f, 200.0f).hornyness(80.0f).addTo(w);
         return h;
     }},
    {"fight: first of two equally near living zombies",
     [](World& w, Agent*& expected) -> Agent* {
         Agent* h = aHuman().at(100.0f, 100.0f).addTo(w);
         // A dead zombie 1 pixel away is skipped. The two living ones are both 60 away, so world
         // order decides.
         aZombie().at(100.0f, 101.0f).dead().addTo(w);
         expected = aZombie().at(100.0f, 160.0f).hunger(90.0f).addTo(w);
         aZombie().at(100.0f, 40.0f).hunger(90.0f).addTo(w);
         return h;
     }},
};

TEST(UpdatePass, SearchesInsideAPassKeepTheirTieRules) {
    for (const InPassScenario& scenario : inPassScenarios) {
        SCOPED_TRACE(scenario.name);
        World world;
        Agent* expected = nullptr;
        Agent* searcher = scenario.build(world, expected);
        // A short step is enough for each searcher to pick its target.
        updatePass(world, 0.001f);
        EXPECT_EQ(searcher->target, expected);
    }
}

// What one agent's update does to another (a hit, a death, a lost hornyness, a step) is seen
// by the searches of every agent updated after it in the same pass, also before the changed
// agent has had its own update.
TEST(UpdatePass, LaterSearchesSeeWhatEarlierUpdatesChanged) {
    {
        // The zombie is first in the world and kills the victim before h is updated. A dead victim
        // drops out despite the highest courage.
        SCOPED_TRACE("a human killed earlier is no longer the bravest");
        World world;
        aZombie().at(100.0f, 100.0f).addTo(world);
        Human* other = aHuman().at(400.0f, 400.0f).courage(60.0f).addTo(world);
        Human* h = aHuman().at(300.0f, 300.0f).health(75.0f).addTo(world);
        Human* victim = aHuman().at(100.0f, 110.0f).health(0.1f).courage(95.0f).addTo(world);
        updatePass(world, 0.25f);
        ASSERT_FALSE(victim->alive);
        EXPECT_EQ(h->target, other);
    }
    {
        SCOPED_TRACE("a human wounded earlier has lost courage");
        World world;
        aZombie().at(100.0f, 100.0f).addTo(world);
        Human* other = aHuman().at(400.0f, 400.0f).courage(80.0f).addTo(world);
        Human* h = aHuman().at(300.0f, 300.0f).health(75.0f).addTo(world);
        Human* victim = aHuman().at(100.0f, 110.0f).courage(95.0f).addTo(world);
        updatePass(world, 1.0f);
        // 95 fell to 75, below the other's 80, so the bravest is now the other human.
        ASSERT_EQ(victim->courage, 75.0f);
        EXPECT_EQ(h->target, other);
    }
    {
        SCOPED_TRACE("a zombie killed earlier is no longer fought");
        World world;
        Zombie* weak = aZombie().at(100.0f, 110.0f).health(1.0f).addTo(world);
        // This human is updated before h and kills the weak zombie 10 pixels away. h then has only
        // the far zombie to fight.
        aHuman().at(100.0f, 100.0f).addTo(world);
        Zombie* far = aZombie().at(100.0f, 400.0f).hunger(90.0f).addTo(world);
        Human* h = aHuman().at(100.0f, 150.0f).addTo(world);
        updatePass(world, 0.5f);
        ASSERT_FALSE(weak->alive);
        EXPECT_EQ(h->target, far);
    }
    {
        SCOPED_TRACE("a partner who has just mated is no longer the most willing");
        World world;
        // This human mates with taken, 10 pixels away, before h's update, which leaves taken with
        // zero hornyness.
        aHuman().gender(0).at(100.0f, 100.0f).health(50.0f).hornyness(100.0f).addTo(world);
        Human* free = aHuman().gender(1).at(500.0f, 500.0f).hornyness(90.0f).addTo(world);
        Human* h =
            aHuman().gender(0).at(300.0f, 300.0f).health(50.0f).hornyness(100.0f).addTo(world);
        Human* taken = aHuman().gender(1).at(110.0f, 100.0f).hornyness(100.0f).addTo(world);
        updatePass(world, 0.01f);
        ASSERT_EQ(taken->hornyness, 0.0f);
        EXPECT_EQ(h->target, free);
    }
    {
        SCOPED_TRACE("a human that has walked is measured where it now stands");
        World world;
        Human* walker = aHuman().at(100.0f, 100.0f).addTo(world);  // fights towards z
        Zombie* z = aZombie().at(100.0f, 170.0f).addTo(world);
        aHuman().at(100.0f, 230.0f).addTo(world);  // 60 from z
        updatePass(world, 0.5f);                   // walker: 70 -> 47.5 from z
        ASSERT_FLOAT_EQ(walker->position.y, 122.5f);
        EXPECT_EQ(z->target, walker);
    }
}

TEST(UpdatePass, MoodLadderEdgesHoldInsideAPass) {
    const struct {
        float distance;
        float step;
    } edges[] = {{600.0f, -1.0f}, {500.0f, 0.0f}, {300.0f, 1.0f}, {200.0f, 2.0f}};
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.distance);
        World world;
        Human* h = aHuman().gender(0).at(0.0f, 0.0f).addTo(world);
        // Two partners at the same distance make the average equal to that distance.
        aHuman().gender(1).at(0.0f, edge.distance).addTo(world);
        aHuman().gender(1).at(edge.distance, 0.0f).addTo(world);
        updatePass(world, 2.5f);
        EXPECT_EQ(h->hornyness, 50.0f + edge.step);
    }
}

TEST(UpdatePass, NobodyOfTheOtherGenderCountsAsCloseCompanyInsideAPass) {
    World world;
    Human* h = aHuman().gender(0).at(0.0f, 0.0f).addTo(world);
    aHuman().gender(1).at(900.0f, 0.0f).dead().addTo(world);
    aHuman().gender(1).at(0.0f, 900.0f).risen().addTo(world);
    aHuman().gender(0).at(2000.0f, 0.0f).addTo(world);
    updatePass(world, 2.5f);
    EXPECT_EQ(h->hornyness, 52.0f);  // no average: +2
    EXPECT_EQ(h->courage, 48.0f);    // (0 + 2000) / 2 = 1000: -2
}

TEST(DrawPass, DrawsTheLivingAndEveryHumanNotYetRisen) {
    World world;
    aZombie().at(10.0f, 10.0f).addTo(world);
    aZombie().at(20.0f, 20.0f).dead().addTo(world);
    aHuman().gender(0).at(30.0f, 30.0f).addTo(world);
    aHuman().gender(1).at(40.0f, 40.0f).dead().addTo(world);
    aHuman().gender(0).at(50.0f, 50.0f).risen().addTo(world);
    aHuman().gender(1).at(60.0f, 60.0f).addTo(world);

    // Built before drawPass, so the pass has a canvas to draw into, unlike the next test.
    RecordingCanvas canvas;
    drawPass(world);

    const auto quads = canvas.only(RecordingCanvas::Op::quad);
    const auto colours = canvas.only(RecordingCanvas::Op::colour);
    // Four lines, as many as the agents that are drawn.
    EXPECT_EQ(canvas.only(RecordingCanvas::Op::line).size(), 4u);
    const struct {
        float centre;
        float r, g, b;
    } expected[] = {{10.0f, 0, 1, 0}, {30.0f, 0, 0, 1}, {40.0f, 1, 0, 0}, {60.0f, 1, 0, 1}};
    ASSERT_EQ(quads.size(), std::size(expected));
    ASSERT_EQ(colours.size(), std::size(expected));
    for (std::size_t i = 0; i < quads.size(); ++i) {
        // The first corner is 5 pixels up and left of the centre.
        EXPECT_EQ(quads[i].points[0].x, expected[i].centre - 5.0f) << "quad " << i;
        EXPECT_EQ(quads[i].points[0].y, expected[i].centre - 5.0f) << "quad " << i;
        EXPECT_EQ(colours[i].points[0].x, expected[i].r) << "colour " << i;
        EXPECT_EQ(colours[i].points[0].y, expected[i].g) << "colour " << i;
        EXPECT_EQ(colours[i].points[0].z, expected[i].b) << "colour " << i;
    }
}

TEST(DrawPass, NothingIsDrawnWithoutACanvas) {
    World world;
    aZombie().addTo(world);
    drawPass(world);  // no canvas installed: must simply return
    SUCCEED();
}

}  // namespace
