#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Agent.h"
#include "DistanceBands.h"
#include "MaxTree.h"
#include "SpatialSet.h"
#include "World.h"

// Answers the searches of the decision cycles during an update pass without walking the
// whole world, with the very agent the whole-list walk would pick. Brought up to date with
// the world at the start of each pass; the pass tells it which agent is being updated and, after
// each update, it re-reads the only agents an update can change: the updated agent, the target its
// search found, and agents appended at the end. Searches it cannot answer exactly (an agent with a
// position or value out of the ordinary range, another world) return nullopt and are left to the
// whole-list walk.
class SearchIndex {
public:
    // Catches up with whatever changed in the world since the last pass (agents dragged or
    // appended, fields set), or lays the index out afresh when that is due.
    void prepare(World& world);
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

    enum Category : std::uint8_t { livingZombies, livingGender0, livingGender1, deadHumans, none };

    // What the index knows of one agent.
    struct Record {
        Category category = none;
        bool irregular = false;
        bool brave = false;            // a living human: in the courage tree
        std::int8_t partnerTree = -1;  // a human (kind 0): in the tree of its gender
        float x = 0.0f;
        float y = 0.0f;
        float courage = 0.0f;
        float hornyness = 0.0f;
    };

    static Record describe(const Agent& agent);
    void append(Agent* agent);
    bool layoutDue(const World& world) const;
    void prefetchAgent(std::uint32_t slot) const;
    void layOut(World& world);
    bool ready(const World& world) const;
    void refresh(std::uint32_t slot);
    void appendNewcomers();
    Agent* found(std::uint32_t slot);
    SpatialSet::Nearest nearestLivingHuman(const Vector3& from) const;

    World* world_ = nullptr;
    World::iterator last_;
    std::vector<Agent*> agents_;
    std::vector<Record> records_;
    std::uint32_t irregular_ = 0;
    std::uint32_t passesSinceLayout_ = 0;
    std::array<SpatialSet, 4> sets_;
    MaxTree courage_;
    std::array<MaxTree, 2> hornyness_;
    DistanceBands bands_;

    bool active_ = false;
    std::uint32_t current_ = 0;
    bool searched_ = false;
    Agent* found_ = nullptr;
    std::uint32_t foundSlot_ = SpatialSet::none;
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
