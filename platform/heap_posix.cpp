// POSIX heap: blocks chained in lists, so that unloading the library can
// give back every block still held. A block of a huge page or more is a
// mapping of its own, on a huge-page boundary and with transparent huge
// pages asked for (Linux); the rest, and a large block whose mapping
// cannot be had, come from malloc.
#include "heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace zantrix {

namespace {

// Ahead of each block; its size keeps the block after it aligned.
struct alignas(heap_alignment) link {
    link* prev;
    link* next;
    size_t mapped; // the length of the block's own mapping; 0: from malloc
};
static_assert(sizeof(link) % heap_alignment == 0);

// One list for each kind, each reached from here through its own blocks
// alone: a leak checker, which looks into malloc's blocks but not into
// mappings, still finds every malloc'd block held.
link* blocks = nullptr;
link* mappedblocks = nullptr;
bool keeping = false; // set and read by the thread that ends the process

void push(link*& head, link* node) {
    node->prev = nullptr;
    node->next = head;
    if (head != nullptr) head->prev = node;
    head = node;
}

void unlink(link*& head, link* node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
}

#if defined(MADV_HUGEPAGE)
// A transparent huge page on x86, 32-bit and 64-bit alike.
constexpr size_t huge_page = size_t{2} << 20;

// A mapping of `length` bytes (a multiple of the page size) that starts on
// a huge-page boundary, so that every whole huge page of it can be one,
// with huge pages asked for; null when the address space has no room. One
// huge page more is mapped than asked for, and what lies before the
// boundary and after the block is unmapped again.
link* map_huge(size_t length, size_t page) {
    if (length > SIZE_MAX - huge_page) return nullptr;
    const size_t span = length + huge_page - page;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + huge_page - 1) & ~uintptr_t{huge_page - 1};
    const size_t head = aligned - start;
    const size_t tail = span - head - length;
    if (head != 0) munmap(raw, head);
    if (tail != 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    // A wish: where transparent huge pages are off ("never") or missing,
    // the mapping works the same on ordinary pages.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<link*>(aligned);
}

// The block's own mapping, for a block of a huge page or more; null for a
// smaller one, or when the mapping cannot be had.
link* map_block(size_t total) {
    if (total < huge_page) return nullptr;
    const long pagesize = sysconf(_SC_PAGESIZE);
    if (pagesize <= 0 || huge_page % static_cast<size_t>(pagesize) != 0) return nullptr;
    const auto page = static_cast<size_t>(pagesize);
    if (total > SIZE_MAX - page) return nullptr;
    const size_t length = (total + page - 1) / page * page;
    link* node = map_huge(length, page);
    if (node != nullptr) node->mapped = length;
    return node;
}
#else
link* map_block(size_t) {
    return nullptr;
}
#endif

} // namespace

void* heap_alloc(size_t bytes) {
    if (bytes > SIZE_MAX - sizeof(link)) return nullptr;
    const size_t total = sizeof(link) + bytes;
    if (link* node = map_block(total)) {
        push(mappedblocks, node);
        return node + 1;
    }
    auto* node = static_cast<link*>(std::malloc(total));
    if (node == nullptr) return nullptr;
    node->mapped = 0;
    push(blocks, node);
    return node + 1;
}

void heap_free(void* block) {
    auto* node = static_cast<link*>(block) - 1;
    if (node->mapped != 0) {
        unlink(mappedblocks, node);
        munmap(node, node->mapped);
    } else {
        unlink(blocks, node);
        std::free(node);
    }
}

void heap_release_all() {
    if (keeping) return;
    while (blocks != nullptr) {
        link* next = blocks->next;
        std::free(blocks);
        blocks = next;
    }
    while (mappedblocks != nullptr) {
        link* next = mappedblocks->next;
        munmap(mappedblocks, mappedblocks->mapped);
        mappedblocks = next;
    }
}

void heap_keep_all() {
    keeping = true;
}

} // namespace zantrix
