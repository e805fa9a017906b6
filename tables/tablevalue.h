// The single-abscissa, single-column evaluation behind yTable: exactly
// what tablecalc writes into a 1-by-1 output for the same number and
// abscissa, without building views. Defined here so that the export
// compiles it in place: no call, no copy of the record.
#pragma once

#include "tablecount.h"
#include "tablelerp.h"
#include "tableregistry.h"
#include "tablesearch.h"

#include <cstdint>

namespace zantrix {

// Column 1 of table `*number` at `*x`; 0.0 when number is null or denotes
// no table (x is then not read), when the table has no column or no point.
// A table of one point gives its ordinate.
[[gnu::always_inline]] inline double tablevalue(const double* x, const int32_t* number) {
    if (number == nullptr)
        return 0.0;
    const int32_t n = *number;
    if (!tabledenotes(n))
        return 0.0;
    const tablerecord& table = tableregistry[n - 1];
    if (table.span != 0) [[likely]] {
        // Ordered, three points or more, a column: the search at once.
        const double v = loaddouble(x);
        return tablelerp(table.x, table.y, stepindex(table.x, table.lead, table.span, table.pivot, v), v);
    }
    const int32_t nx = table.nx;
    if (table.ny < 1)
        return 0.0;
    const double v = loaddouble(x);
    if (nx < 2)
        return nx == 1 ? table.y[0] : 0.0;
    return tablelerp(table.x, table.y, static_cast<size_t>(scanindex(table.x, nx, v)), v);
}

} // namespace zantrix
