#include "bigmem.h"

namespace zantrixcli {

// Large pages need a privilege that programs seldom hold: the heap serves
// every block.
void* big_alloc(std::size_t bytes) {
    return ::operator new(bytes);
}

void big_free(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

} // namespace zantrixcli
