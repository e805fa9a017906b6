// The number of registry slots in use: 0 at load, grows by one for each
// new name, never beyond 30. Registrations change it one at a time
// (tablenew holds the registry lock); evaluations read it from any thread.
// A new slot's count is stored with release ordering once the slot is
// filled, and read with acquire ordering, so a reader that finds a number
// below the count also finds that slot's record complete.
#pragma once

#include "modulelocal.h"

#include <atomic>
#include <cstdint>

namespace zantrix {

extern ZANTRIX_LOCAL std::atomic<int32_t> tablecount;
static_assert(std::atomic<int32_t>::is_always_lock_free);

// True when `number` is the number of a registered table.
// One unsigned comparison: 0 and negative numbers wrap to above 30.
inline bool tabledenotes(int32_t number) {
    const int32_t registered = tablecount.load(std::memory_order_acquire);
    return static_cast<uint32_t>(number) - 1u < static_cast<uint32_t>(registered);
}

} // namespace zantrix
