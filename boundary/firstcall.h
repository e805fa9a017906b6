// The first-call set-up: once per loaded library, on the thread that makes
// the first call into either export, mask all floating-point exceptions
// and select double precision. After that the check is one relaxed load,
// and yTable skips even that for a registered table (exports.cpp).
#pragma once

#include "fpenv.h"

#include <atomic>
#include <cstdint>

namespace zantrix {

extern std::atomic<int32_t> firstcallflag;

void firstcall_run();

inline void firstcall() {
    if (firstcallflag.load(std::memory_order_relaxed) == 0) [[unlikely]]
        firstcall_run();
}

} // namespace zantrix
