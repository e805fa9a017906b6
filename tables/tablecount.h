// The number of registry slots in use: 0 at load, grows by one for each
// new name, never beyond 30.
#pragma once

#include <cstdint>

namespace zantrix {

extern int32_t tablecount;

// True when `number` is the number of a registered table.
inline bool tabledenotes(int32_t number) {
    return number >= 1 && number <= tablecount;
}

} // namespace zantrix
