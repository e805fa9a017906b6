// For programs that drive the lookup module in-process (the module tests
// and the fuzz targets): the registry emptied as a fresh load leaves it.
#pragma once

#include "tablecount.h"
#include "tablerecord.h"
#include "tableregistry.h"

#include <cstring>

namespace zantrixtest {

// Every registered table's arrays given back, every slot all zero (no
// arrays, counts 0, names of 30 zero bytes), the count 0.
inline void clear_registry() {
    using namespace zantrix;
    for (int32_t k = 1; k <= tablecount.load(); ++k)
        tabledelete(tableregistry[k - 1]);
    std::memset(static_cast<void*>(tableregistry), 0, sizeof tableregistry);
    tablecount.store(0);
}

} // namespace zantrixtest
