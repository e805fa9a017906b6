#include "storage.h"

#include "fatal.h"
#include "faultinject.h"
#include "heap.h"

#include <cstddef>

namespace zantrix {

namespace {

// Each block carries its requested size ahead of the caller's bytes, so
// giving it back subtracts exactly what obtaining it added, and the size it
// was obtained with from the heap, the most a request taking it again may
// ask for.
struct blockheader {
    int64_t bytes;
    int64_t capacity;
};
// The caller's bytes follow the header, aligned as the heap's block is.
static_assert(sizeof(blockheader) % heap_alignment == 0);

int64_t inuse = 0;

// Blocks given back under a storagereuse, kept for the requests that
// follow: as many as a table holds (abscissae, ordinates, guide), each of
// at least sparesleast bytes, below which a block comes from the heap's
// free lists anyway.
constexpr int sparecount = 3;
constexpr int64_t sparesleast = int64_t{1} << 20;
bool reusing = false;
blockheader* spares[sparecount] = {};

// The spare that best fits a request of `bytes`: the smallest that holds
// it, and only one that the request fills to seven eighths or more, so
// that a table that shrinks much does not keep the pages of its old size.
blockheader* takespare(int64_t bytes) {
    int best = -1;
    for (int k = 0; k < sparecount; ++k) {
        const blockheader* s = spares[k];
        if (s == nullptr || s->capacity < bytes || bytes < s->capacity - s->capacity / 8) continue;
        if (best < 0 || s->capacity < spares[best]->capacity) best = k;
    }
    if (best < 0) return nullptr;
    blockheader* taken = spares[best];
    spares[best] = nullptr;
    return taken;
}

// Every spare back to the heap; true when there was one.
bool dropspares() {
    bool dropped = false;
    for (blockheader*& s : spares) {
        if (s == nullptr) continue;
        heap_free(s);
        s = nullptr;
        dropped = true;
    }
    return dropped;
}

} // namespace

void* storage_obtain(int64_t bytes, const char* place) {
    blockheader* header = nullptr;
    bool injected = false;
    if constexpr (storage_faults_enabled) injected = storage_fault_injected();
    if (!injected && bytes >= 0 && bytes <= storage_most) {
        header = takespare(bytes);
        if (header == nullptr) {
            const size_t total = sizeof(blockheader) + static_cast<size_t>(bytes);
            void* raw = heap_alloc(total);
            // The spares' room may be what the request lacks.
            if (raw == nullptr && dropspares()) raw = heap_alloc(total);
            header = static_cast<blockheader*>(raw);
            if (header != nullptr) header->capacity = bytes;
        }
    }
    if (header == nullptr) fatal_storage(place, inuse, bytes);
    header->bytes = bytes;
    inuse += bytes;
    return header + 1;
}

void storage_giveback(void* block) {
    if (block == nullptr) return;
    auto* header = static_cast<blockheader*>(block) - 1;
    inuse -= header->bytes;
    if (reusing && header->capacity >= sparesleast) {
        for (blockheader*& s : spares) {
            if (s != nullptr) continue;
            s = header;
            return;
        }
    }
    heap_free(header);
}

storagereuse::storagereuse() {
    reusing = true;
}

storagereuse::~storagereuse() {
    reusing = false;
    dropspares();
}

int64_t storage_inuse() {
    return inuse;
}

} // namespace zantrix
