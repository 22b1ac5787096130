#include "agents/search/SearchIndex.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "agents/Human.h"
#include "agents/Zombie.h"
#include "agents/search/WholeListSearches.h"

static_assert(MaxTree::none == AgentGrid::none, "both mark 'no agent' the same way");

namespace {

// How many updates ahead each stage of fetching begins: an agent, then what its update will
// read through it (its grid cells, its place in its own grid, its last target), then the
// members of those cells.
constexpr std::uint32_t prefetchDistance = 24;
constexpr std::uint32_t cellsPrefetchDistance = 16;
constexpr std::uint32_t membersPrefetchDistance = 8;
// Below this many agents a pass's grids stay in the cache (the window's population, the
// explosion's crowds up to tens of thousands): fetching their cells ahead would only cost
// time.
constexpr std::size_t largeWorld = 50000;

// The bounds keep their margins at any scale, since single-precision differences of
// single-precision coordinates carry relative errors only; what must not happen is a squared
// difference overflowing the float distance (about 1.8e19 squared), so coordinates stay below
// a quarter of that.
constexpr float largestCoordinate = 4e18f;

// How each search ranks the tags of the grid on equal distances: the whole-list walk of the
// dead-first search takes a dead human over a living one at the same distance.
constexpr std::uint8_t excluded = AgentGrid::excluded;
constexpr AgentGrid::Ranks zombieRanks = AgentGrid::ranks(excluded, excluded, excluded, 0);
constexpr AgentGrid::Ranks livingRanks = AgentGrid::ranks(0, 0, excluded, excluded);
constexpr AgentGrid::Ranks deadFirstRanks = AgentGrid::ranks(1, 1, 0, excluded);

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
    if (slot < known_) {
        prefetchLines(world_[slot]);
        __builtin_prefetch(&records_[slot]);
        grid_.prefetchPlace(slot);
    }
}

// Human fields are read only from Human objects: any other agent with the human kind is left
// to the whole-list walks.
inline SearchIndex::Description SearchIndex::describe(const Agent& agent,
                                                     AgentTally::Class agentClass) {
    Description d{Record(), agent.position.x, agent.position.y, 0.0f, 0.0f};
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
        d.courage = human.courage;
        d.hornyness = human.hornyness;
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
    d.record.flags = Record::pack(category, irregular, brave, partnerTree,
                                  AgentTally::keyOf(agent, agentClass));
    return d;
}

SearchIndex::Glance SearchIndex::glance(const Agent& agent) {
    Glance g;
    g.x = agent.position.x;
    g.y = agent.position.y;
    g.z = agent.position.z;
    g.kind = agent.kind;
    g.alive = agent.alive;
    if (typeid(agent) == typeid(Human)) {
        const Human& human = static_cast<const Human&>(agent);
        g.gender = human.gender;
        g.courage = human.courage;
        g.hornyness = human.hornyness;
        g.plain = true;
    } else {
        g.plain = typeid(agent) == typeid(Zombie);
    }
    return g;
}

// Bit for bit, so that a NaN or a signed zero that changed counts as a change.
bool SearchIndex::same(const Glance& a, const Glance& b) {
    const auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    return a.plain && b.plain && bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) &&
           bits(a.z) == bits(b.z) && a.kind == b.kind && a.alive == b.alive &&
           a.gender == b.gender && bits(a.courage) == bits(b.courage) &&
           bits(a.hornyness) == bits(b.hornyness);
}

SearchIndex::SearchIndex(World& world) : world_(world) {
    startOver();
}

void SearchIndex::prepare() {
    counts_ = Counts();
    if (world_.size() < known_)
        startOver();
    const std::uint32_t known = known_;
    // Edits made while the world allowed them are caught up with, even when it has stopped
    // allowing them since.
    const bool catchUp = world_.editedBetweenPasses || editableSinceLastPass_;
    editableSinceLastPass_ = world_.editedBetweenPasses;
    if (catchUp) {
        for (std::uint32_t slot = 0; slot < known; ++slot) {
            prefetchAgent(slot + prefetchDistance);
            refresh(slot);
        }
    }
    appendNewcomers();
    prepared_ = true;
    for (Upcoming& upcoming : upcoming_)
        upcoming.slot = AgentGrid::none;
    // Agents read in from nothing arrive one by one, up to an eighth of them into overflow
    // chains, each member of which is a read of memory of its own in every search: a world
    // read in mostly anew is laid out at once.
    if (known_ > 2 * known) {
        grid_.layOutAgain();
    } else {
        grid_.layOutAgainIfWorn();
    }
}

// A new index, or a world that lost agents (moved to another list): nothing known is kept.
void SearchIndex::startOver() {
    known_ = 0;
    records_.clear();
    lastFound_.clear();
    tally_ = AgentTally();
    prepared_ = false;
    irregular_ = 0;
    courage_.reset(0);
    for (MaxTree& tree : hornyness_)
        tree.reset(0);
    grid_ = AgentGrid(2);
}

// Once one side has won, nobody is left for the other's searches: nothing to fetch for them.
bool SearchIndex::searchesSoon(const Agent& agent) const {
    if (!agent.alive)
        return false;
    if (agent.kind == zombieKind)
        return grid_.count(livingGender0) + grid_.count(livingGender1) > 0;
    return grid_.count(livingZombies) > 0;
}

// In a city the agents of consecutive slots lie far apart: every update's searches and
// changes read memory that no update before it has read, and fetching it ahead hides the
// wait: the agent and its place in the grid, then its member and, when it will search, the
// cells around it, then their members.
void SearchIndex::prefetchAhead(std::uint32_t slot) {
    prefetchAgent(slot + prefetchDistance);
    const std::uint32_t ahead = slot + cellsPrefetchDistance;
    if (ahead < known_) {
        // The agent a little ahead was fetched a while ago; its target of the last frame is
        // likely to be its target again.
        const Agent& agent = *world_[ahead];
        if (agent.target != nullptr)
            prefetchLines(agent.target);
        if (lastFound_[ahead] != AgentGrid::none) {
            __builtin_prefetch(world_.data() + lastFound_[ahead]);
        }
        if (known_ >= largeWorld) {
            grid_.prefetchMember(ahead);
            Upcoming& upcoming = upcoming_[ahead % upcoming_.size()];
            upcoming.slot = ahead;
            upcoming.likely = searchesSoon(agent)
                                  ? grid_.likelyCells(agent.position.x, agent.position.y)
                                  : AgentGrid::Likely();
            grid_.prefetchCells(upcoming.likely);
        }
    }
    const std::uint32_t nearer = slot + membersPrefetchDistance;
    const Upcoming& upcoming = upcoming_[nearer % upcoming_.size()];
    if (upcoming.slot == nearer)
        grid_.prefetchMembers(upcoming.likely);
}

void SearchIndex::beginUpdate(std::uint32_t slot) {
    prefetchAhead(slot);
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
    Agent* target = world_[current_]->target;
    // Mostly the target was only walked towards, or the hit missed: nothing to read again.
    if (foundMayChange_ && target != nullptr && target == found_ &&
        !same(foundBefore_, glance(*target))) {
        std::uint32_t slot = foundSlot_;
        // The walk found it: look for its slot.
        if (slot == AgentGrid::none) {
            slot = 0;
            while (slot < known_ && world_[slot] != target)
                ++slot;
        }
        if (slot < known_)
            refresh(slot);
    }
    appendNewcomers();
}

void SearchIndex::appendNewcomers() {
    while (known_ < world_.size()) {
        append(*world_[known_]);
        refresh(known_ - 1);
    }
}

// A new slot, known to the index as an agent in no category, counted in its census sort,
// until it is read.
void SearchIndex::append(const Agent& agent) {
    const AgentTally::Key census = AgentTally::keyOf(agent, AgentTally::classOf(agent));
    records_.push_back({Record::pack(none, false, false, -1, census)});
    lastFound_.push_back(AgentGrid::none);
    ++known_;
    tally_.add(census);
}

// Brings the agent's record, the census, the trees and the grids up to date with the agent.
// The grids and trees compare what they hold with what they are given, and change only what
// differs.
void SearchIndex::refresh(std::uint32_t slot) {
    const Record previous = recordOf(slot);
    Description next = describe(*world_[slot], AgentTally::classOf(previous.census()));
    // Slots beyond what a grid can number are left to the walks.
    if (slot >= AgentGrid::slotLimit && next.record.category() != none) {
        next.record.flags = Record::pack(next.record.category(), true, next.record.brave(),
                                         next.record.partnerTree(), next.record.census());
    }
    const Record is = next.record;
    if (is.census() != previous.census())
        tally_.move(previous.census(), is.census());
    irregular_ = irregular_ + is.irregular() - previous.irregular();

    const Category wasIn = previous.irregular() ? none : previous.category();
    const Category isIn = is.irregular() ? none : is.category();
    if (wasIn != none && isIn == none)
        grid_.remove(slot);
    if (isIn != none)
        grid_.place({next.x, next.y, slot, isIn});

    const bool wasBrave = previous.brave() && !previous.irregular();
    const bool isBrave = is.brave() && !is.irregular();
    if (isBrave && courage_.valueOf(slot) != next.courage) {
        courage_.set(slot, next.courage);
    } else if (!isBrave && wasBrave) {
        courage_.clear(slot);
    }

    const int wasPartner = previous.irregular() ? -1 : previous.partnerTree();
    const int isPartner = is.irregular() ? -1 : is.partnerTree();
    if (wasPartner != isPartner && wasPartner >= 0)
        hornyness_[static_cast<std::size_t>(wasPartner)].clear(slot);
    if (isPartner >= 0 && hornyness_[static_cast<std::size_t>(isPartner)].valueOf(slot) != next.hornyness)
        hornyness_[static_cast<std::size_t>(isPartner)].set(slot, next.hornyness);
    records_[slot] = is;
}

Agent* SearchIndex::found(std::uint32_t slot, bool mayChange) {
    ++counts_.searches;
    foundMayChange_ = mayChange;
    foundSlot_ = slot;
    lastFound_[current_] = slot;
    found_ = slot == AgentGrid::none ? nullptr : world_[slot];
    if (mayChange && found_ != nullptr)
        foundBefore_ = glance(*found_);
    return found_;
}

// The walk may have found an agent that the index would only have walked towards: the agent is
// read again after the update all the same.
Agent* SearchIndex::walked(Agent* found) {
    ++counts_.searches;
    ++counts_.walked;
    foundMayChange_ = true;
    foundSlot_ = AgentGrid::none;
    found_ = found;
    foundBefore_ = Glance();
    return found;
}

float SearchIndex::walked(float step) {
    ++counts_.searches;
    ++counts_.walked;
    return step;
}

Agent* SearchIndex::nearestLiving(const Vector3& from, AgentKind kind) {
    if (!ready() || !ordinary(from) || (kind != zombieKind && kind != humanKind))
        return walked(wholeList::nearestLiving(world_, from, kind));
    return found(grid_.nearest(from, kind == zombieKind ? zombieRanks : livingRanks).slot, true);
}

Agent* SearchIndex::nearestHumanDeadOrAlive(const Vector3& from) {
    if (!ready() || !ordinary(from))
        return walked(wholeList::nearestHumanDeadOrAlive(world_, from));
    return found(grid_.nearest(from, deadFirstRanks).slot, false);
}

// Only the asker can have changed since it was last read: it is the agent being updated.
// (Nothing else that an update changes before its search matters to the other searches.)
Agent* SearchIndex::bravestLivingHuman(const Human& asker) {
    if (known_ == 0 || &asker != world_[current_])
        return walked(wholeList::bravestLivingHuman(world_));
    const Record record = recordOf(current_);
    if (!record.brave() || asker.courage != courage_.valueOf(current_))
        refresh(current_);
    if (!ready())
        return walked(wholeList::bravestLivingHuman(world_));
    return found(courage_.best(), false);
}

Agent* SearchIndex::mostWillingPartner(int gender) {
    if (!ready() || (gender != 0 && gender != 1))
        return walked(wholeList::mostWillingPartner(world_, gender));
    return found(hornyness_[static_cast<std::size_t>(1 - gender)].best(), true);
}

float SearchIndex::moodStepByOtherGender(const Vector3& from, int gender) {
    if (ready() && ordinary(from) && (gender == 0 || gender == 1)) {
        const std::uint8_t other[] = {gender == 0 ? livingGender1 : livingGender0};
        if (const std::optional<float> step =
                bands_.moodStep(grid_, other, 1, from, world_.params().ladder)) {
            ++counts_.searches;
            return *step;
        }
    }
    return walked(wholeList::moodStepByOtherGender(world_, from, gender));
}

float SearchIndex::moodStepByLivingHumans(const Vector3& from) {
    if (ready() && ordinary(from)) {
        const std::uint8_t living[] = {livingGender0, livingGender1};
        if (const std::optional<float> step =
                bands_.moodStep(grid_, living, 2, from, world_.params().ladder)) {
            ++counts_.searches;
            return *step;
        }
    }
    return walked(wholeList::moodStepByLivingHumans(world_, from));
}

ActiveSearchIndex::ActiveSearchIndex(SearchIndex& index) : index_(index) {
    index_.active_ = true;
}

ActiveSearchIndex::~ActiveSearchIndex() {
    index_.active_ = false;
}
