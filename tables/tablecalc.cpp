// tablecalc, the general evaluation over array views, and tablearray, the
// same on a number with the answer yTableArray returns (tablelookup.h).
#include "tablecount.h"
#include "tableindex.h"
#include "tablelerp.h"
#include "tablelookup.h"
#include "tablequiet.h"
#include "tableregistry.h"
#include "tablesweep.h"

namespace zantrix {

namespace {

// A number that denotes no table: every element of the output becomes
// +0.0, column by column, whatever the output's width.
void zerofill(const outputview& out) {
    const int32_t rows = count(out.dim[0]);
    const int32_t cols = count(out.dim[1]);
    for (int32_t j = 0; j < cols; ++j) {
        double* column = at(out.base, offset(out.dim[1], j));
        for (int32_t k = 0; k < rows; ++k)
            storedouble(at(column, offset(out.dim[0], k)), 0.0);
    }
}

// Whether a sweep may write res[] while reading in[]: the same array, or
// two that do not overlap.
inline bool sweepable(const double* in, const double* res, int32_t rows) {
    const auto a = reinterpret_cast<uintptr_t>(in);
    const auto b = reinterpret_cast<uintptr_t>(res);
    const auto bytes = static_cast<uintptr_t>(rows) * sizeof(double);
    return a == b || (a - b >= bytes && b - a >= bytes);
}

// One output column: search and lerp each row. Rows are read and written
// in order, so an output laid over the abscissae gets what it would get
// element by element. A contiguous pair of vectors is swept (tablesweep.h)
// when it cannot overlap but in place: the sweep reads a block of
// abscissae before it writes that block's results.
template <searchkind kind, bool checked, class Search>
void onecolumn(const tablerecord& t, const vectorview& xs, const outputview& out, int32_t rows,
               const double* x, const double* y, Search search) {
    if (xs.dim[0].stride == 8 && out.dim[0].stride == 8 && sweepable(xs.base, out.base, rows)) {
        tablesweep<kind, checked>(t, search, x, y, xs.base, out.base, rows);
        return;
    }
    for (int32_t k = 0; k < rows; ++k) {
        const double v = loaddouble(at(xs.base, offset(xs.dim[0], k)));
        storedouble(at(out.base, offset(out.dim[0], k)), tablelerp<checked>(x, y, search(v), v));
    }
}

// Several output columns: one search a row, one lerp a column.
template <bool checked, class Search>
void columns(const vectorview& xs, const outputview& out, int32_t rows, int32_t m, const double* x,
             const double* y, int32_t nx, Search search) {
    for (int32_t k = 0; k < rows; ++k) {
        const double v = loaddouble(at(xs.base, offset(xs.dim[0], k)));
        double* row = at(out.base, offset(out.dim[0], k));
        const size_t hi = search(v);
        for (int32_t j = 0; j < m; ++j)
            storedouble(at(row, offset(out.dim[1], j)),
                        tablelerp<checked>(x, y + int64_t{j} * nx, hi, v));
    }
}

// The table denoted by `*number`, or null (the output is then zero-filled).
const tablerecord* numbered(const outputview& out, const int32_t* number) {
    const int32_t n = number != nullptr ? *number : 0;
    if (!tabledenotes(n)) {
        zerofill(out);
        return nullptr;
    }
    return &tableregistry[n - 1];
}

// tablecalc on a given table.
void evaluate(const vectorview& xs, const outputview& out, const tablerecord* table) {
    // The record is read once; its arrays are read in place.
    const int32_t nx = table->nx;
    const int32_t ny = table->ny;
    const double* x = table->x;
    const double* y = table->y;

    const int32_t rows = count(out.dim[0]);
    const int32_t cols = count(out.dim[1]);
    const int32_t m = ny < cols ? ny : cols;
    if (m < 1) return;

    if (nx < 2) {
        // No interval: a single point is constant, no point is zero. The
        // lone ordinate is a result, not arithmetic's, so a signalling NaN is
        // quietened here as the arithmetic would: a 32-bit x87 return would
        // quieten it in yTable but not in yTableArray.
        for (int32_t k = 0; k < rows; ++k) {
            double* row = at(out.base, offset(out.dim[0], k));
            for (int32_t j = 0; j < m; ++j)
                storedouble(at(row, offset(out.dim[1], j)), nx == 1 ? quieted(y[int64_t{j}]) : 0.0);
        }
        return;
    }

    // The search, and whether NaN results need the rule's check, are
    // chosen once for all rows.
    bykind(table->search, [&]<searchkind kind>() {
        bychecked(table->nanchecked, [&]<bool checked>() {
            withkind<kind>(*table, [&](auto search) {
                if (m == 1)
                    onecolumn<kind, checked>(*table, xs, out, rows, x, y, search);
                else
                    columns<checked>(xs, out, rows, m, x, y, nx, search);
            });
        });
    });
}

} // namespace

void tablecalc(const vectorview& xs, const outputview& out, const tablerecord* rec,
               const int32_t* number) {
    const tablerecord* table = rec != nullptr ? rec : numbered(out, number);
    if (table != nullptr) evaluate(xs, out, table);
}

int32_t tablearray(const vectorview& xs, const outputview& out, const int32_t* number) {
    const tablerecord* table = numbered(out, number);
    if (table == nullptr) return 0;
    if (table->ny < 1) {
        // No column: the output's first column gets what yTable gives for
        // each row, 0.0; any further one lies beyond the table, untouched.
        outputview first = out;
        if (count(first.dim[1]) > 1) first.dim[1].extent = 1;
        zerofill(first);
    } else {
        evaluate(xs, out, table);
    }
    return count(out.dim[0]);
}

} // namespace zantrix
