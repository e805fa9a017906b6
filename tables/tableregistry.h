// The registry: 30 table slots, numbered 1 to 30. A slot, once taken,
// keeps its name and number while the library stays loaded; only its data
// is replaced. How many are taken is tablecount's (tablecount.h).
#pragma once

#include "modulelocal.h"
#include "tablerecord.h"

namespace zantrix {

constexpr int32_t tableslots = ZANTRIX_MAX_TABLES;

// Slot k (1-based) is tableregistry[k - 1]. Slots beyond tablecount are
// as the load left them, all zero; evaluation relies on it (tablevalue.h).
extern ZANTRIX_LOCAL tablerecord tableregistry[tableslots];

} // namespace zantrix
