#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Where the large arrays of a world live. Small ones come from the heap; from two megabytes
// on, an array has address space of its own that grows in place, by moving page tables rather
// than bytes (mremap), so that growing never holds the old and the new copy at once, and its
// wholly filled stretches of 2 MB are offered huge pages, which spare the random reads of a
// large world most of their TLB misses. Pages reserved but never written cost no memory.
namespace arrayMemory {

constexpr std::size_t hugePage = std::size_t{2} << 20;

// The bytes a block of `bytes` really holds room for.
std::size_t roomFor(std::size_t bytes);
// Moves the first `keep` bytes of the block (null when none) into a block of at least
// `bytes`; returns the new block.
void* grow(void* block, std::size_t roomBytes, std::size_t keep, std::size_t bytes);
void release(void* block, std::size_t roomBytes);
// The block's first `bytes` (a whole number of huge pages) will be filled: huge pages for
// them, when the block has pages of its own.
void filled(void* block, std::size_t roomBytes, std::size_t bytes);

}  // namespace arrayMemory

// A vector of plain values on arrayMemory: it grows geometrically at its end; elements are
// moved by the page, never copied one by one. Pointers into it are invalidated by growth.
template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    GrowingArray(GrowingArray&& other) noexcept { swap(other); }
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        swap(other);
        return *this;
    }
    ~GrowingArray() { arrayMemory::release(data_, room_ * sizeof(T)); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void push_back(const T& value) {
        if (size_ == room_)
            reserve(size_ < 8 ? 16 : 2 * size_);
        data_[size_++] = value;
        if (size_ * sizeof(T) >= advised_ + arrayMemory::hugePage)
            advise(size_);
    }
    // New elements take `fill`.
    void resize(std::size_t n, const T& fill = T()) {
        reserve(n);
        if (n * sizeof(T) >= advised_ + arrayMemory::hugePage)
            advise(n);
        for (std::size_t i = size_; i < n; ++i)
            data_[i] = fill;
        size_ = n;
    }
    void assign(std::size_t n, const T& value) {
        size_ = 0;
        resize(n, value);
    }
    void clear() { size_ = 0; }
    // Gives back the memory too.
    void release() {
        arrayMemory::release(data_, room_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        room_ = 0;
        advised_ = 0;
    }
    void reserve(std::size_t n) {
        if (n <= room_)
            return;
        const std::size_t bytes = arrayMemory::roomFor(n * sizeof(T));
        data_ = static_cast<T*>(
            arrayMemory::grow(data_, room_ * sizeof(T), size_ * sizeof(T), bytes));
        room_ = bytes / sizeof(T);
        advised_ = 0;
        advise(size_);
    }
    void swap(GrowingArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(room_, other.room_);
        std::swap(advised_, other.advised_);
    }

private:
    // Huge pages for the whole 2 MB stretches of the first n elements: only these, so that a
    // partly filled last stretch costs no more than its pages of 4 KB.
    void advise(std::size_t n) {
        const std::size_t bytes = n * sizeof(T) / arrayMemory::hugePage * arrayMemory::hugePage;
        if (bytes <= advised_)
            return;
        arrayMemory::filled(data_, room_ * sizeof(T), bytes);
        advised_ = bytes;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    std::size_t advised_ = 0;  // bytes offered huge pages
};
