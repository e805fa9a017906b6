// The single-abscissa, single-column evaluation behind yTable: exactly
// what tablecalc writes into a 1-by-1 output for the same number and
// abscissa. The common case (a registered, ordered table) is defined here
// so that the export compiles it in place: no views, no copy of the record,
// one call to the code its record holds for its search; every other case
// is tablecalc itself.
#pragma once

#include "tablelookup.h"
#include "tableregistry.h"

#include <cstdint>

namespace zantrix {

// The common case, found with the fewest tests: the record `*number`
// selects when that is a registered table with a column, three points or
// more and ordered abscissae (a quick evaluation for its search), else
// null. A number beyond the registered ones needs no comparison with
// tablecount: its slot is still empty, with no quick evaluation (see
// tableregistry.h).
[[gnu::always_inline]] inline const tablerecord* steppedtable(const int32_t* number) {
    if (number == nullptr) return nullptr;
    const uint32_t slot = static_cast<uint32_t>(*number) - 1u; // 0 and below wrap above 29
    if (slot >= static_cast<uint32_t>(tableslots)) return nullptr;
    const tablerecord& table = tableregistry[slot];
    return table.quick != nullptr ? &table : nullptr;
}

// Column 1 of a steppedtable() at *x, by its search's own code.
[[gnu::always_inline]] inline double steppedvalue(const tablerecord& table, const double* x) {
    return table.quick(table, loaddouble(x));
}

// Column 1 of table `*number` at `*x`: the quick path where it applies,
// else tablecalc itself on a 1-by-1 output that starts at +0.0 (so a number
// that denotes no table, or a table without a column, gives 0.0).
[[gnu::always_inline]] inline double tablevalue(const double* x, const int32_t* number) {
    if (const tablerecord* table = steppedtable(number)) [[likely]]
        return steppedvalue(*table, x);
    double cell = 0.0;
    tablecalc(vectorview{x, {{1, 8}}}, outputview{&cell, {{1, 8}, {1, 8}}}, nullptr, number);
    return cell;
}

} // namespace zantrix
