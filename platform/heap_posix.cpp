// POSIX heap: malloc'd blocks chained in a list, so that unloading the
// library can give back every block still held.
#include "heap.h"

#include <cstdint>
#include <cstdlib>

namespace zantrix {

namespace {

// Ahead of each block; its size keeps the block after it aligned.
struct link {
    link* prev;
    link* next;
};
static_assert(sizeof(link) % heap_alignment == 0);

link* blocks = nullptr;
bool keeping = false; // set and read by the thread that ends the process

} // namespace

void* heap_alloc(size_t bytes) {
    if (bytes > SIZE_MAX - sizeof(link)) return nullptr;
    auto* node = static_cast<link*>(std::malloc(sizeof(link) + bytes));
    if (node == nullptr) return nullptr;
    node->prev = nullptr;
    node->next = blocks;
    if (blocks != nullptr) blocks->prev = node;
    blocks = node;
    return node + 1;
}

void heap_free(void* block) {
    auto* node = static_cast<link*>(block) - 1;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        blocks = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    std::free(node);
}

void heap_release_all() {
    if (keeping) return;
    while (blocks != nullptr) {
        link* next = blocks->next;
        std::free(blocks);
        blocks = next;
    }
}

void heap_keep_all() {
    keeping = true;
}

} // namespace zantrix
