// Platform seam: memory for large arrays of numbers. Where the system lets
// a program ask for huge pages, a large block is mapped with them: filling
// a table of a million points then takes a few page faults instead of
// thousands, which on a virtual machine is much of the time a large table
// takes to load.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace zantrixcli {

// A block of `bytes` (aligned for any number type); throws std::bad_alloc
// when there is no memory left. big_free takes the same size back.
void* big_alloc(std::size_t bytes);
void big_free(void* block, std::size_t bytes) noexcept;

template <class T> struct bigallocator {
    using value_type = T;
    bigallocator() = default;
    template <class U> bigallocator(const bigallocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(big_alloc(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept { big_free(block, n * sizeof(T)); }
    template <class U> bool operator==(const bigallocator<U>&) const noexcept { return true; }
};

template <class T> using bigvector = std::vector<T, bigallocator<T>>;

} // namespace zantrixcli
