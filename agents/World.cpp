#include "agents/World.h"

#include <stdexcept>

#include "agents/Agent.h"
#include "agents/search/SearchIndex.h"

World::World() = default;

World::~World() {
    for (Agent* agent : agents_)
        delete agent;
}

void World::push_back(Agent* agent) {
    agents_.push_back(agent);
}

void World::splice(const_iterator at, World& other) {
    if (at != end())
        throw std::logic_error("World::splice appends at the end only");
    if (&other == this)
        return;
    agents_.reserve(agents_.size() + other.agents_.size());
    for (Agent* agent : other.agents_)
        agents_.push_back(agent);
    other.agents_.release();
    other.searchIndex_.reset();
}

SearchIndex& World::searchIndex() {
    if (searchIndex_ == nullptr)
        searchIndex_ = std::make_unique<SearchIndex>(*this);
    return *searchIndex_;
}

SearchIndex* World::activeSearchIndex() const {
    return searchIndex_ != nullptr && searchIndex_->active() ? searchIndex_.get() : nullptr;
}

const AgentTally* World::tallyAfterPass() const {
    return searchIndex_ != nullptr ? searchIndex_->tallyOfTheWorld() : nullptr;
}
