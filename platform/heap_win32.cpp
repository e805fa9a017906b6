// Windows heap: a private heap of the library's own, created on first use
// and destroyed whole when the library is unloaded. A block of a large
// page or more is made of large pages where the process may use them: its
// token holds the right to lock pages in memory (SeLockMemoryPrivilege),
// enabled by the host; the library never enables it. Those blocks are
// chained in a list of their own and given back with the heap.
#include "heap.h"

#include <windows.h>

#include <cstdint>

namespace zantrix {

namespace {

HANDLE heap = nullptr;
bool keeping = false; // set and read by the thread that ends the process

// Ahead of each block of large pages; its size keeps the block after it
// aligned.
struct largeblock {
    largeblock* prev;
    largeblock* next;
};
static_assert(sizeof(largeblock) % heap_alignment == 0);

largeblock* largeblocks = nullptr;

// Large pages for a block of a large page or more, null otherwise. The
// system refuses them to a process without the right to lock pages in
// memory (ERROR_PRIVILEGE_NOT_HELD) and when it cannot gather enough
// physical memory: the heap then serves the block, and the thread's last
// error is what it was. A block takes whole large pages, locked in memory,
// so it holds up to one large page more than it asked for.
largeblock* large_pages(size_t bytes) {
    const SIZE_T page = GetLargePageMinimum();
    if (page == 0 || bytes > SIZE_MAX - sizeof(largeblock) - page) return nullptr;
    const size_t total = sizeof(largeblock) + bytes;
    if (total < page) return nullptr;
    const size_t length = (total + page - 1) / page * page;
    const DWORD error = GetLastError();
    void* block =
        VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
    if (block == nullptr) SetLastError(error);
    return static_cast<largeblock*>(block);
}

} // namespace

void* heap_alloc(size_t bytes) {
    if (largeblock* node = large_pages(bytes)) {
        node->prev = nullptr;
        node->next = largeblocks;
        if (largeblocks != nullptr) largeblocks->prev = node;
        largeblocks = node;
        return node + 1;
    }
    if (heap == nullptr) heap = HeapCreate(0, 0, 0);
    if (heap == nullptr) return nullptr;
    // HeapAlloc aligns to 16 bytes on 64-bit Windows and 8 on 32-bit: at
    // least heap_alignment on both.
    return HeapAlloc(heap, 0, bytes);
}

void heap_free(void* block) {
    // The heap's blocks carry nothing of ours ahead of them: a block is one
    // of large pages when the list holds it (a few at most, each a large
    // page or more).
    for (largeblock* node = largeblocks; node != nullptr; node = node->next) {
        if (node + 1 != block) continue;
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            largeblocks = node->next;
        if (node->next != nullptr) node->next->prev = node->prev;
        VirtualFree(node, 0, MEM_RELEASE);
        return;
    }
    HeapFree(heap, 0, block);
}

void heap_release_all() {
    if (keeping) return;
    while (largeblocks != nullptr) {
        largeblock* next = largeblocks->next;
        VirtualFree(largeblocks, 0, MEM_RELEASE);
        largeblocks = next;
    }
    if (heap != nullptr) HeapDestroy(heap);
    heap = nullptr;
}

void heap_keep_all() {
    keeping = true;
}

} // namespace zantrix
