#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "agents/Agent.h"
#include "agents/World.h"
#include "agents/search/AgentGrid.h"
#include "agents/search/DistanceBands.h"
#include "agents/search/MaxTree.h"

// Answers the searches of the decision cycles during an update pass without walking the
// whole world, with the very agent the whole-list walk would pick. Reads the whole world at
// the start of each pass, and lays its grids out again when they have worn; the pass tells it
// which agent is being updated and, after each update, it re-reads the only agents an update
// can change: the updated agent, the target its search found, and agents appended at the end.
// Searches it cannot answer exactly (an agent with a position or value out of the ordinary
// range, another world) return nullopt and are left to the whole-list walk.
class SearchIndex {
public:
    // Catches up with whatever changed in the world since the last pass (agents dragged or
    // appended, fields set).
    void prepare(World& world);
    // The agents in world order, those appended during the pass included once their update
    // has been ended.
    std::uint32_t agentCount() const { return static_cast<std::uint32_t>(agents_.size()); }
    Agent* agent(std::uint32_t slot) const { return agents_[slot]; }
    void beginUpdate(std::uint32_t slot);
    void endUpdate();

    std::optional<Agent*> nearestLiving(const World& world, const Vector3& from, AgentKind kind);
    std::optional<Agent*> nearestHumanDeadFirst(const World& world, const Vector3& from);
    std::optional<Agent*> bravestLivingHuman(const World& world);
    std::optional<Agent*> mostWillingPartner(const World& world, int gender);
    // A value inside the same mood-ladder band as the whole-list average.
    std::optional<float> averageDistanceToOtherGender(const World& world, const Vector3& from,
                                                      int gender);
    std::optional<float> averageDistanceToLivingHumans(const World& world, const Vector3& from);

    // The whole-list walk answered a search of the agent being updated instead.
    void noteWalkedSearch(Agent* found);

    // True while a pass of its world runs: the world's searches then come here.
    bool active() const { return active_; }

private:
    friend class ActiveSearchIndex;

    // Humans share a grid, tagged by category, so that a zombie's search looks at one grid.
    enum Category : std::uint8_t { livingGender0, livingGender1, deadHumans, livingZombies, none };

    // What the index knows of one agent. The four small fields share one word, written and
    // compared at once.
    struct Record {
        float x = 0.0f;
        float y = 0.0f;
        float courage = 0.0f;
        float hornyness = 0.0f;
        std::uint32_t flags = pack(none, false, false, -1);

        static constexpr std::uint32_t pack(Category category, bool irregular, bool brave,
                                            int partnerTree) {
            return category | static_cast<std::uint32_t>(irregular) << 8 |
                   static_cast<std::uint32_t>(brave) << 16 |
                   static_cast<std::uint32_t>(partnerTree + 1) << 24;
        }
        Category category() const { return static_cast<Category>(flags & 0xff); }
        bool irregular() const { return (flags >> 8 & 1) != 0; }
        bool brave() const {
            return (flags >> 16 & 1) != 0;
        }  // a living human: in the courage tree
        // A human (kind 0): the tree of its gender; else -1.
        int partnerTree() const { return static_cast<int>(flags >> 24) - 1; }

        bool operator==(const Record& r) const {
            return flags == r.flags && x == r.x && y == r.y && courage == r.courage &&
                   hornyness == r.hornyness;
        }
    };

    static Record describe(const Agent& agent);
    static std::uint8_t tagOf(Category category) {
        return category == livingZombies ? 0 : category;
    }
    void append(Agent* agent);
    void startOver(World& world);
    void prefetchAgent(std::uint32_t slot) const;
    bool ready(const World& world) const;
    void refresh(std::uint32_t slot);
    void appendNewcomers();
    // `mayChange`: the update may hit or mate with the agent found.
    Agent* found(std::uint32_t slot, bool mayChange);
    AgentGrid& gridOf(Category category) { return category == livingZombies ? zombies_ : humans_; }

    World* world_ = nullptr;
    World::iterator last_;
    std::vector<Agent*> agents_;
    std::vector<Record> records_;
    std::uint32_t irregular_ = 0;
    AgentGrid zombies_;
    AgentGrid humans_{2};  // moments for the two genders of the living
    MaxTree courage_;
    std::array<MaxTree, 2> hornyness_;
    DistanceBands bands_;

    bool active_ = false;
    std::uint32_t current_ = 0;
    bool foundMayChange_ = false;
    Agent* found_ = nullptr;
    std::uint32_t foundSlot_ = AgentGrid::none;
};

// Sends the searches of the index's world to the index for as long as it lives.
class ActiveSearchIndex {
public:
    explicit ActiveSearchIndex(SearchIndex& index);
    ~ActiveSearchIndex();
    ActiveSearchIndex(const ActiveSearchIndex&) = delete;
    ActiveSearchIndex& operator=(const ActiveSearchIndex&) = delete;

private:
    SearchIndex& index_;
};
