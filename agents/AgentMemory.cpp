#include "agents/AgentMemory.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t grain = 8;
// Agents larger than this (none of the model's) come from the heap.
constexpr std::size_t largestPooled = 256;
// A size's first blocks are small, so that a small world costs little; from this much on
// they are huge pages.
constexpr std::size_t smallBlock = std::size_t{64} << 10;
constexpr std::size_t smallBlocksUpTo = std::size_t{8} << 20;

struct FreeAgent {
    FreeAgent* next;
};

struct SizeClass {
    FreeAgent* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest block
    char* end = nullptr;
    std::size_t taken = 0;  // bytes of blocks so far
};

// Under AddressSanitizer every agent is its own heap block, where its bounds are watched.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

struct Pool {
    std::mutex mutex;
    std::array<SizeClass, largestPooled / grain + 1> classes;
};

// Never destroyed: agents of static worlds may be deleted after the end of main.
Pool& pool() {
    static Pool* const instance = new Pool();
    return *instance;
}

char* newBlock(SizeClass& c) {
    std::size_t bytes = c.taken < smallBlocksUpTo ? smallBlock : hugePage;
    void* block = nullptr;
    if (bytes == hugePage) {
        block = mmap(nullptr, 2 * hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        // Aligned to a huge page: the rest of the mapping goes back.
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
        if (aligned != start)
            munmap(block, aligned - start);
        if (aligned + hugePage != start + 2 * hugePage)
            munmap(reinterpret_cast<void*>(aligned + hugePage), start + hugePage - aligned);
        block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
        madvise(block, hugePage, MADV_HUGEPAGE);
#endif
    } else {
        block = std::malloc(bytes);
        if (block == nullptr)
            throw std::bad_alloc();
    }
    c.taken += bytes;
    c.end = static_cast<char*>(block) + bytes;
    return static_cast<char*>(block);
}

}  // namespace

namespace agentMemory {

void* allocate(std::size_t bytes) {
    if (!pooled || bytes > largestPooled)
        return ::operator new(bytes);
    const std::size_t size = (bytes + grain - 1) / grain * grain;
    Pool& p = pool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& c = p.classes[size / grain];
    if (c.free != nullptr) {
        FreeAgent* agent = c.free;
        c.free = agent->next;
        return agent;
    }
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < size)
        c.next = newBlock(c);
    void* agent = c.next;
    c.next += size;
    return agent;
}

void release(void* agent, std::size_t bytes) noexcept {
    if (agent == nullptr)
        return;
    if (!pooled || bytes > largestPooled) {
        ::operator delete(agent);
        return;
    }
    const std::size_t size = (bytes + grain - 1) / grain * grain;
    Pool& p = pool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& c = p.classes[size / grain];
    auto* freed = static_cast<FreeAgent*>(agent);
    freed->next = c.free;
    c.free = freed;
}

}  // namespace agentMemory
