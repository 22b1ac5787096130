#include "agents/GrowingArray.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

using arrayMemory::hugePage;

// Below this an array stays on the heap: a block of its own would cost a huge page at least.
// Under AddressSanitizer every block stays there, where its bounds are watched.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t ownPagesFrom = SIZE_MAX;
#else
constexpr std::size_t ownPagesFrom = std::size_t{2} << 20;
#endif

bool ownPages(std::size_t roomBytes) {
    return roomBytes >= ownPagesFrom;
}

// Address space aligned to a huge page, so that every whole 2 MB of it can be one.
void* mapAligned(std::size_t bytes) {
    void* raw = mmap(nullptr, bytes + hugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
    if (aligned != start)
        munmap(raw, aligned - start);
    const std::size_t tail = start + bytes + hugePage - (aligned + bytes);
    if (tail != 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

namespace arrayMemory {

std::size_t roomFor(std::size_t bytes) {
    if (!ownPages(bytes))
        return bytes;
    return (bytes + hugePage - 1) & ~(hugePage - 1);
}

void* grow(void* block, std::size_t roomBytes, std::size_t keep, std::size_t bytes) {
    if (!ownPages(bytes)) {
        void* grown = std::realloc(block, bytes);
        if (grown == nullptr)
            throw std::bad_alloc();
        return grown;
    }
    void* grown = mapAligned(bytes);
    if (block == nullptr)
        return grown;
    if (!ownPages(roomBytes)) {
        std::memcpy(grown, block, keep);
        std::free(block);
        return grown;
    }
    // The old pages move to the start of the new block as they are.
    if (mremap(block, roomBytes, roomBytes, MREMAP_MAYMOVE | MREMAP_FIXED, grown) == MAP_FAILED) {
        std::memcpy(grown, block, keep);
        munmap(block, roomBytes);
    }
    return grown;
}

void filled(void* block, std::size_t roomBytes, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (ownPages(roomBytes) && bytes != 0)
        madvise(block, bytes, MADV_HUGEPAGE);
#else
    (void)block;
    (void)roomBytes;
    (void)bytes;
#endif
}

void release(void* block, std::size_t roomBytes) {
    if (block == nullptr)
        return;
    if (ownPages(roomBytes)) {
        munmap(block, roomBytes);
    } else {
        std::free(block);
    }
}

}  // namespace arrayMemory
