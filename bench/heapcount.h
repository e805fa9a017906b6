// The number of calls into the C heap (malloc, calloc, realloc, free) the
// whole process has made so far (bench/heapcount.cpp).
#pragma once

#include <cstdint>

namespace zantrixbench {

int64_t heap_calls();

} // namespace zantrixbench
