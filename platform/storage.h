// The storage requests: every dynamic block of the lookup module is
// obtained and given back here, and the exact number of bytes held is
// kept. A request that cannot be met never returns: it ends the process
// with the fatal storage diagnostic.
#pragma once

#include <cstdint>

namespace zantrix {

// Largest block a request may ask for: sizes are 32-bit signed counts.
constexpr int64_t storage_most = INT32_MAX;

// A block of `bytes` bytes (0 gives an existing, empty block), aligned for
// doubles. `place` names the operation asking, for the diagnostic.
void* storage_obtain(int64_t bytes, const char* place);

// Give back a block from storage_obtain; null is ignored.
void storage_giveback(void* block);

// Bytes requested by all blocks currently held.
int64_t storage_inuse();

// While a storagereuse exists, a large block given back keeps its pages
// for the requests that follow, which take it again where they fit it: a
// table registered again with another count gives its blocks back and at
// once asks for blocks of about the same sizes, and so gets pages it has
// touched already, where new storage would cost a page fault for every
// page (on a virtual machine more than copying the table). A block given
// back leaves the count at once, and one taken again counts the bytes
// now requested, so the count is the same as without reuse. What no
// request took goes back to the heap when the storagereuse ends, or as
// soon as a request cannot be met without its room. One at a time: only a
// registration makes one, under the registry's lock.
class storagereuse {
  public:
    storagereuse();
    ~storagereuse();
    storagereuse(const storagereuse&) = delete;
    storagereuse& operator=(const storagereuse&) = delete;
};

} // namespace zantrix
