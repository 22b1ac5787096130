#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "agents/GrowingArray.h"
#include "agents/ModelParams.h"

class Agent;
class AgentEvents;
class SearchIndex;
struct AgentTally;

// How an update pass answers the decision cycles' searches: from an index kept up to date
// through the pass, or by walking the whole world for each (the plain reference). Both give
// the same results; the index is much faster on large populations.
enum class SearchMode { indexed, wholeList };

// Agents in order of creation, each known by its place, its slot. Only push_back changes the
// order while the simulation runs; an iterator is a place, so an update pass may keep walking
// while the decision cycles append, and end() stays the end as agents are appended (a walk
// that has not reached it goes on over the newcomers). The world owns its agents: they live
// as long as the world, so targets, the selection and the drag pointer never dangle.
class World {
public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Agent*;
        using difference_type = std::ptrdiff_t;
        using pointer = Agent* const*;
        using reference = Agent* const&;

        const_iterator() = default;
        reference operator*() const { return world_->agents_[place_]; }
        const_iterator& operator++() {
            ++place_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++place_;
            return before;
        }
        const_iterator& operator--() {
            place_ = (atEnd() ? world_->size() : place_) - 1;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return atEnd() ? other.atEnd() : !other.atEnd() && place_ == other.place_;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class World;
        const_iterator(const World* world, std::size_t place) : world_(world), place_(place) {}
        bool atEnd() const { return place_ >= world_->size(); }

        const World* world_ = nullptr;
        std::size_t place_ = 0;
    };
    using iterator = const_iterator;
    using value_type = Agent*;
    using size_type = std::size_t;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    std::size_t size() const { return agents_.size(); }
    bool empty() const { return agents_.empty(); }
    Agent* operator[](std::size_t slot) const { return agents_[slot]; }
    // The slots' agents in one array, until the next append.
    Agent* const* data() const { return agents_.data(); }
    Agent* front() const { return agents_[0]; }
    Agent* back() const { return agents_.back(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, SIZE_MAX}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The world takes the agent over.
    void push_back(Agent* agent);
    // Moves every agent of `other`, in its order, to the end of this world (`at` must be
    // end()); `other` is left empty.
    void splice(const_iterator at, World& other);

    SearchMode searchMode = SearchMode::indexed;

    // Whether code outside the update passes may set agents' fields between two passes (a
    // drag, a test's hand): then each indexed pass begins by reading every agent again, to
    // catch up. A world whose agents only its passes change, besides appends, can say so
    // (false), and its passes then cost only what they change.
    bool editedBetweenPasses = true;

    // The numbers the rules use, to be set only to values that modelParamProblem() passes.
    // The decision cycles read them afresh in every update, so a change between two passes
    // acts from the next pass on; agents already in the world keep the values they came with.
    const ModelParams& params() const { return params_; }
    void setParams(const ModelParams& params) { params_ = params; }

    // The watcher of this world's update passes (infections, risings, births, zombie deaths);
    // null, the default, for none. It only watches: a run is the same with or without it.
    AgentEvents* events() const { return events_; }
    void setEvents(AgentEvents* events) { events_ = events; }

    // The index of this world's update passes, made on first use and kept from pass to pass
    // so that its buffers are reused. Each world has its own: worlds on different threads
    // never share search state.
    SearchIndex& searchIndex();

    // The index while one of this world's indexed passes runs; null otherwise.
    SearchIndex* activeSearchIndex() const;

    // The census of the agents as the last indexed pass left them, kept up to date through
    // that pass; null when no indexed pass has run or the world has changed since by other
    // means than a pass (appends, a splice). Fields set by hand after the pass are not in it.
    const AgentTally* tallyAfterPass() const;

private:
    GrowingArray<Agent*> agents_;
    ModelParams params_;
    AgentEvents* events_ = nullptr;
    std::unique_ptr<SearchIndex> searchIndex_;
};
