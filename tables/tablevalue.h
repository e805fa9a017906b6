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

// The common case, found with the fewest tests: the record `*number`
// selects when that is a registered table with a column, three points or
// more and ordered abscissae (span != 0), else null. A number beyond the
// registered ones needs no comparison with tablecount: its slot is still
// empty, span 0 (see tableregistry.h).
[[gnu::always_inline]] inline const tablerecord* steppedtable(const int32_t* number) {
    if (number == nullptr)
        return nullptr;
    const uint32_t slot = static_cast<uint32_t>(*number) - 1u; // 0 and below wrap above 29
    if (slot >= static_cast<uint32_t>(tableslots))
        return nullptr;
    const tablerecord& table = tableregistry[slot];
    return table.span != 0 ? &table : nullptr;
}

// Column 1 of a steppedtable() at *x.
[[gnu::always_inline]] inline double steppedvalue(const tablerecord& table, const double* x) {
    const double* xs = table.x;
    const double* ys = table.y;
    const double v = loaddouble(x);
    return tablelerp(xs, ys, stepindex(xs, table.lead, table.span, table.pivot, v), v);
}

// Column 1 of table `*number` at `*x`; 0.0 when number is null or denotes
// no table (x is then not read), when the table has no column or no point.
// A table of one point gives its ordinate.
[[gnu::always_inline]] inline double tablevalue(const double* x, const int32_t* number) {
    if (const tablerecord* table = steppedtable(number)) [[likely]]
        return steppedvalue(*table, x);
    if (number == nullptr || !tabledenotes(*number))
        return 0.0;
    const tablerecord& table = tableregistry[*number - 1];
    const int32_t nx = table.nx;
    if (table.ny < 1)
        return 0.0;
    const double v = loaddouble(x);
    if (nx < 2)
        return nx == 1 ? table.y[0] : 0.0;
    return tablelerp(table.x, table.y, static_cast<size_t>(scanindex(table.x, nx, v)), v);
}

} // namespace zantrix
