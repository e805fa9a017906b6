// Counts the calls into the C heap made anywhere in the process, the
// library's included: this program's malloc, calloc, realloc and free
// stand in front of the C library's (the dynamic linker binds the
// library's calls to the program's definitions first) and count before
// passing each call on. The preflight reads the count around yTable and
// yTableArray calls, so that even a block obtained and given back within
// one call shows. While the C library's functions are being looked up,
// the look-up's own requests are served from a small static block.
#include "heapcount.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>

namespace {

using malloc_fn = void* (*)(size_t);
using calloc_fn = void* (*)(size_t, size_t);
using realloc_fn = void* (*)(void*, size_t);
using free_fn = void (*)(void*);

malloc_fn real_malloc = nullptr;
calloc_fn real_calloc = nullptr;
realloc_fn real_realloc = nullptr;
free_fn real_free = nullptr;
bool resolving = false;
std::atomic<int64_t> calls{0};

alignas(16) unsigned char early[8192];
size_t early_used = 0;

bool is_early(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= early && b < early + sizeof early;
}

void* early_block(size_t bytes) {
    const size_t rounded = (bytes + 15) / 16 * 16;
    if (early_used + rounded > sizeof early) return nullptr;
    void* p = early + early_used;
    early_used += rounded;
    return p;
}

bool resolve() {
    if (real_free != nullptr) return true;
    if (resolving) return false;
    resolving = true;
    real_malloc = reinterpret_cast<malloc_fn>(dlsym(RTLD_NEXT, "malloc"));
    real_calloc = reinterpret_cast<calloc_fn>(dlsym(RTLD_NEXT, "calloc"));
    real_realloc = reinterpret_cast<realloc_fn>(dlsym(RTLD_NEXT, "realloc"));
    real_free = reinterpret_cast<free_fn>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
    return real_free != nullptr;
}

} // namespace

extern "C" {

void* malloc(size_t bytes) {
    if (!resolve()) return early_block(bytes);
    calls.fetch_add(1, std::memory_order_relaxed);
    return real_malloc(bytes);
}

void* calloc(size_t count, size_t size) {
    if (!resolve()) return early_block(count * size); // static: already zero
    calls.fetch_add(1, std::memory_order_relaxed);
    return real_calloc(count, size);
}

void* realloc(void* p, size_t bytes) {
    if (!resolve() || is_early(p)) return nullptr;
    calls.fetch_add(1, std::memory_order_relaxed);
    return real_realloc(p, bytes);
}

void free(void* p) {
    if (p == nullptr || is_early(p)) return;
    if (!resolve()) return;
    calls.fetch_add(1, std::memory_order_relaxed);
    real_free(p);
}
}

namespace zantrixbench {

int64_t heap_calls() {
    return calls.load(std::memory_order_relaxed);
}

} // namespace zantrixbench
