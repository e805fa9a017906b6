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

} // namespace zantrix
