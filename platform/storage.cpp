#include "storage.h"

#include "fatal.h"
#include "faultinject.h"
#include "heap.h"

#include <cstddef>

namespace zantrix {

namespace {

// Each block carries its requested size ahead of the caller's bytes, so
// giving it back subtracts exactly what obtaining it added.
struct blockheader {
    int64_t bytes;
};
// The caller's bytes follow the header, aligned as the heap's block is.
static_assert(sizeof(blockheader) % heap_alignment == 0);

int64_t inuse = 0;

} // namespace

void* storage_obtain(int64_t bytes, const char* place) {
    void* raw = nullptr;
    bool injected = false;
    if constexpr (storage_faults_enabled) injected = storage_fault_injected();
    if (!injected && bytes >= 0 && bytes <= storage_most)
        raw = heap_alloc(sizeof(blockheader) + static_cast<size_t>(bytes));
    if (raw == nullptr) fatal_storage(place, inuse, bytes);
    auto* header = static_cast<blockheader*>(raw);
    header->bytes = bytes;
    inuse += bytes;
    return header + 1;
}

void storage_giveback(void* block) {
    if (block == nullptr) return;
    auto* header = static_cast<blockheader*>(block) - 1;
    inuse -= header->bytes;
    heap_free(header);
}

int64_t storage_inuse() {
    return inuse;
}

} // namespace zantrix
