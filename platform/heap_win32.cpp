// Windows heap: a private heap of the library's own, created on first use
// and destroyed whole when the library is unloaded.
#include "heap.h"

#include <windows.h>

namespace zantrix {

namespace {

HANDLE heap = nullptr;
bool keeping = false; // set and read by the thread that ends the process

} // namespace

void* heap_alloc(size_t bytes) {
    if (heap == nullptr) heap = HeapCreate(0, 0, 0);
    if (heap == nullptr) return nullptr;
    // HeapAlloc aligns to 16 bytes on 64-bit Windows and 8 on 32-bit: at
    // least heap_alignment on both.
    return HeapAlloc(heap, 0, bytes);
}

void heap_free(void* block) {
    HeapFree(heap, 0, block);
}

void heap_release_all() {
    if (keeping) return;
    if (heap != nullptr) HeapDestroy(heap);
    heap = nullptr;
}

void heap_keep_all() {
    keeping = true;
}

} // namespace zantrix
