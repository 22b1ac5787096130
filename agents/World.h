#pragma once

#include <list>
#include <memory>

#include "agents/ModelParams.h"

class Agent;
class AgentEvents;
class SearchIndex;

// How an update pass answers the decision cycles' searches: from an index kept up to date
// through the pass, or by walking the whole world for each (the plain reference). Both give
// the same results; the index is much faster on large populations.
enum class SearchMode { indexed, wholeList };

// Agents in order of creation. Only push_back changes it while the simulation runs; list nodes
// never move, so an update pass may keep walking while the decision cycles append. The world
// owns its agents: they live as long as the world, so targets, the selection and the drag
// pointer never dangle.
class World : public std::list<Agent*> {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    SearchMode searchMode = SearchMode::indexed;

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

private:
    ModelParams params_;
    AgentEvents* events_ = nullptr;
    std::unique_ptr<SearchIndex> searchIndex_;
};
