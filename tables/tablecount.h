// The number of registry slots in use: 0 at load, grows by one for each
// new name, never beyond 30.
#pragma once

#include "modulelocal.h"

#include <cstdint>

namespace zantrix {

extern ZANTRIX_LOCAL int32_t tablecount;

// True when `number` is the number of a registered table.
// One unsigned comparison: 0 and negative numbers wrap to above 30.
inline bool tabledenotes(int32_t number) {
    return static_cast<uint32_t>(number) - 1u < static_cast<uint32_t>(tablecount);
}

} // namespace zantrix
