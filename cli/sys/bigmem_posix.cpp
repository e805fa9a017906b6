#include "bigmem.h"

#include <sys/mman.h>

namespace zantrixcli {

namespace {

// Below this, the heap serves the block.
constexpr std::size_t mapped_from = std::size_t{4} << 20;

} // namespace

void* big_alloc(std::size_t bytes) {
    if (bytes < mapped_from) return ::operator new(bytes);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE); // a wish: without it the block works the same
#endif
    return block;
}

void big_free(void* block, std::size_t bytes) noexcept {
    if (bytes < mapped_from)
        ::operator delete(block);
    else
        munmap(block, bytes);
}

} // namespace zantrixcli
