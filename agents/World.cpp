#include "agents/World.h"

#include "agents/Agent.h"
#include "agents/search/SearchIndex.h"

World::World() = default;

World::~World() {
    for (Agent* agent : *this)
        delete agent;
}

SearchIndex& World::searchIndex() {
    if (searchIndex_ == nullptr)
        searchIndex_ = std::make_unique<SearchIndex>(*this);
    return *searchIndex_;
}

SearchIndex* World::activeSearchIndex() const {
    return searchIndex_ != nullptr && searchIndex_->active() ? searchIndex_.get() : nullptr;
}
