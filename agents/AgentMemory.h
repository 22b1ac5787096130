#pragma once

#include <cstddef>

// Where agents live: blocks of memory that hold agents of one size side by side, so that an
// agent costs its own size and no allocator's header, agents made one after another lie one
// after another, and a large world's agents lie in few huge pages, which spares the random
// reads of a pass (a target, a find) most of their TLB misses. Blocks start small and grow to
// a huge page once a size has many agents. Memory of deleted agents is reused for new agents
// of the same size; it is not given back to the system before the program ends. Safe to use
// from several threads.
namespace agentMemory {

void* allocate(std::size_t bytes);
void release(void* agent, std::size_t bytes) noexcept;

}  // namespace agentMemory
