#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentTally.h"
#include "agents/World.h"
#include "agents/search/AgentGrid.h"
#include "agents/search/DistanceBands.h"
#include "agents/search/MaxTree.h"

class Human;

// Answers the searches of the decision cycles (Searches.h) during an update pass without
// walking the whole world, with the very agent the whole-list walk would pick:
// - Same numbers: every distance it compares is the walk's single-precision expression
//   (other - from).length() over the same float coordinates, and the trees compare the same
//   float courage and hornyness.
// - Conservative pruning: a grid cell or moment block is skipped only when a bound, computed
//   in double with margins, shows that none of its members can beat or tie the best so far;
//   cells grow to hold members that moved out of them, so the bounds always hold.
// - World order on ties: records are kept by slot, their place in the world's list, and the
//   grid and trees break equal distances and values by the lowest slot (and, for the
//   nearest-human search, by a rank that puts the dead before the living), as the walk's
//   "replace only when strictly better" does.
// - One grid for every agent a search may find, tagged by category: a search from an agent's
//   place reads the cells that the agent's own move then changes.
// - Fresh records: during a pass an update can only change the updated agent, the target its
//   search found (a hit or a mating) and the agents it appends, and exactly these are read
//   again after each update. The asker of a courage search is read again before it, since its
//   own update may have just changed it. Agents appended between passes are read at the start
//   of the next; so is every agent when the world may be edited between passes.
// - The world's numbers: the mood ladder is read from the world's params() at every search,
//   so a change between two passes needs nothing rebuilt.
// Where it cannot decide (a position or value out of the ordinary range, an average too close
// to an edge of the mood ladder) it hands the search to the whole-list walk, and counts it.
class SearchIndex {
public:
    // What the searches of the last or current pass cost: how many were asked, and how many
    // of them the index handed to the whole-list walk.
    struct Counts {
        std::uint64_t searches = 0;
        std::uint64_t walked = 0;
    };

    explicit SearchIndex(World& world);
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Catches up with what changed in the world since the last pass (agents appended; when
    // the world says it may be edited between passes, any field of any agent) and starts the
    // pass's counts.
    void prepare();
    // The agents in world order, those appended during the pass included once their update
    // has been ended.
    std::uint32_t agentCount() const { return known_; }
    Agent* agent(std::uint32_t slot) const { return world_[slot]; }
    // Brackets the update of the agent in `slot`.
    void beginUpdate(std::uint32_t slot);
    void endUpdate();

    Agent* nearestLiving(const Vector3& from, AgentKind kind);
    Agent* nearestHumanDeadOrAlive(const Vector3& from);
    Agent* bravestLivingHuman(const Human& asker);
    Agent* mostWillingPartner(int gender);
    float moodStepByOtherGender(const Vector3& from, int gender);
    float moodStepByLivingHumans(const Vector3& from);

    const Counts& counts() const { return counts_; }

    // The census of every agent the index has read, as it last read them: the world's own
    // once a pass has prepared and no agent has been appended since; null otherwise.
    const AgentTally* tallyOfTheWorld() const {
        return prepared_ && known_ == world_.size() ? &tally_ : nullptr;
    }

    // True while a pass of its world runs: the world's searches then come here.
    bool active() const { return active_; }

private:
    friend class ActiveSearchIndex;

    // The categories are the grid's tags.
    enum Category : std::uint8_t { livingGender0, livingGender1, deadHumans, livingZombies, none };

    // What the index keeps of one agent besides what its grid and trees hold (its position,
    // courage and hornyness): the sorts it falls in, in 16 bits. The census sort holds its
    // class, which never changes.
    struct Record {
        std::uint16_t flags = pack(none, false, false, -1, 0);

        static constexpr std::uint16_t pack(Category category, bool irregular, bool brave,
                                            int partnerTree, AgentTally::Key census) {
            return static_cast<std::uint16_t>(
                category | static_cast<unsigned>(irregular) << 3 |
                static_cast<unsigned>(brave) << 4 | static_cast<unsigned>(partnerTree + 1) << 5 |
                static_cast<unsigned>(census) << 8);
        }
        Category category() const { return static_cast<Category>(flags & 7); }
        bool irregular() const { return (flags >> 3 & 1) != 0; }
        // A living human: in the courage tree.
        bool brave() const { return (flags >> 4 & 1) != 0; }
        // A human (kind 0): the tree of its gender; else -1.
        int partnerTree() const { return static_cast<int>(flags >> 5 & 3) - 1; }
        AgentTally::Key census() const { return static_cast<AgentTally::Key>(flags >> 8); }
    };
    static_assert(AgentTally::keys <= 256, "a census sort fits in 8 bits");

    // An agent as the index would know it now.
    struct Description {
        Record record;
        float x;
        float y;
        float courage;
        float hornyness;
    };

    static Description describe(const Agent& agent, AgentTally::Class agentClass);

    // What describe() reads of a plain Human or Zombie, taken of a found agent before the
    // update that may hit or mate with it: when it is the same after, the agent is as the
    // index knows it and need not be read again. Agents of other classes are read again
    // whatever they show.
    struct Glance {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        AgentKind kind = 0;
        int gender = 0;
        float courage = 0.0f;
        float hornyness = 0.0f;
        bool alive = false;
        bool plain = false;
    };
    static Glance glance(const Agent& agent);
    static bool same(const Glance& a, const Glance& b);
    Record recordOf(std::uint32_t slot) const { return records_[slot]; }
    void append(const Agent& agent);
    void startOver();
    void prefetchAgent(std::uint32_t slot) const;
    void prefetchAhead(std::uint32_t slot);
    // Whether an agent's update will likely make a nearest search that can find someone.
    bool searchesSoon(const Agent& agent) const;
    // No agent is out of the ordinary range, so the grids and trees hold every candidate.
    bool ready() const { return irregular_ == 0; }
    // The walk's answer to a search the index cannot decide.
    Agent* walked(Agent* found);
    float walked(float step);
    void refresh(std::uint32_t slot);
    void appendNewcomers();
    // `mayChange`: the update may hit or mate with the agent found.
    Agent* found(std::uint32_t slot, bool mayChange);

    World& world_;
    std::uint32_t known_ = 0;       // the slots read so far
    GrowingArray<Record> records_;  // by slot
    GrowingArray<std::uint32_t> lastFound_;  // by slot
    AgentTally tally_;
    bool prepared_ = false;
    bool editableSinceLastPass_ = true;
    std::uint32_t irregular_ = 0;
    AgentGrid grid_{2};  // moments for the two genders of the living
    MaxTree courage_;
    std::array<MaxTree, 2> hornyness_;
    DistanceBands bands_;
    // The likely cells of the agents a few updates ahead, found when the first stage of
    // fetching them begins and read when the second does.
    struct Upcoming {
        std::uint32_t slot = AgentGrid::none;
        AgentGrid::Likely likely;
    };
    std::array<Upcoming, 16> upcoming_;

    bool active_ = false;
    std::uint32_t current_ = 0;
    bool foundMayChange_ = false;
    Agent* found_ = nullptr;
    Glance foundBefore_;
    std::uint32_t foundSlot_ = AgentGrid::none;
    Counts counts_;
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
