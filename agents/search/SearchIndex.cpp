#include "agents/search/SearchIndex.h"

#include <cmath>
#include <iterator>
#include <typeinfo>

#include "agents/Human.h"

static_assert(MaxTree::none == AgentGrid::none, "both mark 'no agent' the same way");

namespace {

constexpr std::uint32_t prefetchDistance = 16;

// Beyond this the cell arithmetic and the distance-sum bounds would lose their margins.
constexpr float largestCoordinate = 1e7f;

// How each search ranks the tags of its grid on equal distances: the whole-list walk of the
// dead-first search takes a dead human over a living one at the same distance.
constexpr AgentGrid::Ranks zombieRanks =
    AgentGrid::ranks(0, AgentGrid::excluded, AgentGrid::excluded);
constexpr AgentGrid::Ranks livingRanks = AgentGrid::ranks(0, 0, AgentGrid::excluded);
constexpr AgentGrid::Ranks deadFirstRanks = AgentGrid::ranks(1, 1, 0);

bool ordinary(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= largestCoordinate &&
           std::fabs(p.y) <= largestCoordinate && p.z == 0.0f;
}

// A pass walks every agent and its target, scattered over the heap: fetching them ahead of
// use hides much of the memory latency on large worlds.
void prefetchLines(const Agent* agent) {
    __builtin_prefetch(agent);
    __builtin_prefetch(reinterpret_cast<const char*>(agent) + sizeof(Human) - 1);
}

}  // namespace

void SearchIndex::prefetchAgent(std::uint32_t slot) const {
    if (slot < agents_.size())
        prefetchLines(agents_[slot]);
}

// Human fields are read only from Human objects: any other agent with the human kind is left
// to the whole-list walks.
inline SearchIndex::Record SearchIndex::describe(const Agent& agent) {
    Record r;
    r.x = agent.position.x;
    r.y = agent.position.y;
    Category category = none;
    bool irregular = false;
    bool brave = false;
    int partnerTree = -1;
    if (agent.kind == zombieKind && agent.alive) {
        category = livingZombies;
    } else if (agent.kind == humanKind && typeid(agent) != typeid(Human)) {
        irregular = true;
    } else if (agent.kind == humanKind) {
        const Human& human = static_cast<const Human&>(agent);
        r.courage = human.courage;
        r.hornyness = human.hornyness;
        irregular = (human.gender != 0 && human.gender != 1) || !std::isfinite(human.courage) ||
                    !std::isfinite(human.hornyness);
        partnerTree = human.gender == 0 ? 0 : 1;
        brave = agent.alive;
        if (!agent.alive) {
            category = deadHumans;
        } else {
            category = human.gender == 0 ? livingGender0 : livingGender1;
        }
    }
    if (category != none && !ordinary(agent.position))
        irregular = true;
    r.flags = Record::pack(category, irregular, brave, partnerTree);
    return r;
}

void SearchIndex::prepare(World& world) {
    if (&world != world_ || world.size() < agents_.size())
        startOver(world);
    std::uint32_t slot = 0;
    for (Agent* agent : world) {
        if (slot == agents_.size()) {
            append(agent);
        } else {
            agents_[slot] = agent;
        }
        prefetchAgent(slot + prefetchDistance);
        refresh(slot);
        ++slot;
    }
    last_ = world.empty() ? world.end() : std::prev(world.end());
    zombies_.layOutAgainIfWorn();
    humans_.layOutAgainIfWorn();
}

// Another world, or one that lost agents: nothing known of the last one is kept.
void SearchIndex::startOver(World& world) {
    world_ = &world;
    agents_.clear();
    records_.clear();
    irregular_ = 0;
    courage_.reset(0);
    for (MaxTree& tree : hornyness_)
        tree.reset(0);
    zombies_.layOut({});
    humans_.layOut({});
}

void SearchIndex::beginUpdate(std::uint32_t slot) {
    prefetchAgent(slot + prefetchDistance);
    // The agent a little ahead was fetched a while ago; its target of the last frame is
    // likely to be its target again.
    if (slot + prefetchDistance / 2 < agents_.size()) {
        const Agent* ahead = agents_[slot + prefetchDistance / 2];
        if (ahead->target != nullptr)
            prefetchLines(ahead->target);
    }
    current_ = slot;
    found_ = nullptr;
    foundSlot_ = AgentGrid::none;
    foundMayChange_ = false;
}

// An update changes the updated agent, may hit or mate with the target its search found, and
// may append agents at the end; nothing else. A target found for grouping, or by a hungry
// zombie, is only walked towards.
void SearchIndex::endUpdate() {
    refresh(current_);
    Agent* target = agents_[current_]->target;
    if (foundMayChange_ && target != nullptr && target == found_) {
        std::uint32_t slot = foundSlot_;
        if (slot == AgentGrid::none) {
            for (slot = 0; agents_[slot] != target; ++slot) {
            }
        }
        refresh(slot);
    }
    appendNewcomers();
}

void SearchIndex::appendNewcomers() {
    while (agents_.size() < world_->size()) {
        last_ = agents_.empty() ? world_->begin() : std::next(last_);
        append(*last_);
        refresh(static_cast<std::uint32_t>(agents_.size() - 1));
    }
}

// A new slot, known to the index as an agent in no category until it is read.
void SearchIndex::append(Agent* agent) {
    agents_.push_back(agent);
    records_.push_back(Record());
}

// Brings the agent's record, the trees and the grids up to date with the agent.
void SearchIndex::refresh(std::uint32_t slot) {
    const Record next = describe(*agents_[slot]);
    Record& previous = records_[slot];
    if (next == previous)
        return;
    irregular_ = irregular_ + next.irregular() - previous.irregular();

    const Category was = previous.irregular() ? none : previous.category();
    const Category is = next.irregular() ? none : next.category();
    if (was != none && (is == none || &gridOf(was) != &gridOf(is)))
        gridOf(was).remove(slot);
    if (is != none && (is != was || next.x != previous.x || next.y != previous.y))
        gridOf(is).place({next.x, next.y, slot, tagOf(is)});

    const bool wasBrave = previous.brave() && !previous.irregular();
    const bool isBrave = next.brave() && !next.irregular();
    if (isBrave && (!wasBrave || next.courage != previous.courage)) {
        courage_.set(slot, next.courage);
    } else if (!isBrave && wasBrave) {
        courage_.clear(slot);
    }

    const int wasPartner = previous.irregular() ? -1 : previous.partnerTree();
    const int isPartner = next.irregular() ? -1 : next.partnerTree();
    if (wasPartner != isPartner && wasPartner >= 0)
        hornyness_[wasPartner].clear(slot);
    if (isPartner >= 0 && (wasPartner != isPartner || next.hornyness != previous.hornyness)) {
        hornyness_[isPartner].set(slot, next.hornyness);
    }
    previous = next;
}

bool SearchIndex::ready(const World& world) const {
    return &world == world_ && irregular_ == 0;
}

Agent* SearchIndex::found(std::uint32_t slot, bool mayChange) {
    foundMayChange_ = mayChange;
    foundSlot_ = slot;
    found_ = slot == AgentGrid::none ? nullptr : agents_[slot];
    return found_;
}

void SearchIndex::noteWalkedSearch(Agent* found) {
    foundMayChange_ = true;
    foundSlot_ = AgentGrid::none;
    found_ = found;
}

std::optional<Agent*> SearchIndex::nearestLiving(const World& world, const Vector3& from,
                                                 AgentKind kind) {
    if (kind != zombieKind && kind != humanKind)
        return std::nullopt;
    if (!ready(world) || !ordinary(from))
        return std::nullopt;
    if (kind == zombieKind)
        return found(zombies_.nearest(from, zombieRanks).slot, true);
    return found(humans_.nearest(from, livingRanks).slot, true);
}

std::optional<Agent*> SearchIndex::nearestHumanDeadFirst(const World& world, const Vector3& from) {
    if (!ready(world) || !ordinary(from))
        return std::nullopt;
    return found(humans_.nearest(from, deadFirstRanks).slot, false);
}

// The asking human's courage may have changed earlier in its update: it is read afresh.
// (Nothing else that an update changes before its search matters to the other searches.)
std::optional<Agent*> SearchIndex::bravestLivingHuman(const World& world) {
    if (!ready(world))
        return std::nullopt;
    const Record& asker = records_[current_];
    if (!asker.brave() || static_cast<const Human*>(agents_[current_])->courage != asker.courage)
        refresh(current_);
    if (!ready(world))
        return std::nullopt;
    return found(courage_.best(), false);
}

std::optional<Agent*> SearchIndex::mostWillingPartner(const World& world, int gender) {
    if (gender != 0 && gender != 1)
        return std::nullopt;
    if (!ready(world))
        return std::nullopt;
    return found(hornyness_[1 - gender].best(), true);
}

std::optional<float> SearchIndex::averageDistanceToOtherGender(const World& world,
                                                               const Vector3& from, int gender) {
    if (gender != 0 && gender != 1)
        return std::nullopt;
    if (!ready(world) || !ordinary(from))
        return std::nullopt;
    const std::uint8_t other[] = {gender == 0 ? livingGender1 : livingGender0};
    return bands_.averageWithinBand(humans_, other, 1, from);
}

std::optional<float> SearchIndex::averageDistanceToLivingHumans(const World& world,
                                                                const Vector3& from) {
    if (!ready(world) || !ordinary(from))
        return std::nullopt;
    const std::uint8_t living[] = {livingGender0, livingGender1};
    return bands_.averageWithinBand(humans_, living, 2, from);
}

ActiveSearchIndex::ActiveSearchIndex(SearchIndex& index) : index_(index) {
    index_.active_ = true;
}

ActiveSearchIndex::~ActiveSearchIndex() {
    index_.active_ = false;
}
