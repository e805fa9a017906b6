// The single-abscissa, single-column evaluation behind yTable: exactly
// what tablecalc writes into a 1-by-1 output for the same number and
// abscissa. The common case is inlined into the export: one call to the
// evaluation its record holds (quicktable finds it, callquick calls it),
// no views; every other case is tablecalc itself (calcvalue).
#pragma once

#include "tablelookup.h"
#include "tableregistry.h"

#include <cstdint>

namespace zantrix {

// The common case: a registered table with a column and two points, or
// three or more in order, has a quick evaluation for its search.
struct quickcall {
    const tablerecord* table;
    quickvaluefn quick; // null: not the common case
};

// The record `*number` selects and its quick evaluation, or a null one. A
// number beyond the registered ones needs no comparison with tablecount:
// its slot is empty, with no quick evaluation. The acquire load pairs with
// tablefill's release store, so the record it finds is complete.
[[gnu::always_inline]] inline quickcall quicktable(const int32_t* number) {
    if (number != nullptr) [[likely]] {
        const uint32_t slot = static_cast<uint32_t>(*number) - 1u; // 0 and below wrap above 29
        if (slot < static_cast<uint32_t>(tableslots)) [[likely]] {
            const tablerecord& table = tableregistry[slot];
            return {&table, table.quick.load(std::memory_order_acquire)};
        }
    }
    return {nullptr, nullptr};
}

// Calls the quick evaluation quicktable() found: column 1 at *x, by the
// record's search's own code.
[[gnu::always_inline]] inline double callquick(const quickcall& call, const double* x) {
    return call.quick(*call.table, loaddouble(x));
}

// yTable's general case: tablecalc itself on a 1-by-1 output.
// Column 1 of table `*number` at `*x`, the output starting at +0.0 (so a
// number that denotes no table, or a table without a column, gives 0.0):
// the path for every case the quick one does not take.
inline double calcvalue(const double* x, const int32_t* number) {
    double cell = 0.0;
    tablecalc(vectorview{x, {{1, 8}}}, outputview{&cell, {{1, 8}, {1, 8}}}, nullptr, number);
    return cell;
}

// yTable itself: the record's quick evaluation if it has one, else slow.
// Column 1 of table `*number` at `*x`. `slow` is calcvalue, or yTable's
// out-of-line path, which does the first-call set-up before calcvalue
// (exports.cpp). The tests call the composition yTable compiles.
template <double (*slow)(const double*, const int32_t*) = calcvalue>
[[gnu::always_inline]] inline double tablevalue(const double* x, const int32_t* number) {
    if (const quickcall call = quicktable(number); call.quick != nullptr) [[likely]]
        return callquick(call, x);
    return slow(x, number);
}

} // namespace zantrix
