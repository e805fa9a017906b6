#include "tablecount.h"
#include "tablelookup.h"
#include "tableregistry.h"
#include "tablesearch.h"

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

} // namespace

void tablecalc(const vectorview& xs, const outputview& out, const tablerecord* rec,
               const int32_t* number) {
    const tablerecord* table = rec;
    if (table == nullptr) {
        const int32_t n = number != nullptr ? *number : 0;
        if (!tabledenotes(n)) {
            zerofill(out);
            return;
        }
        table = &tableregistry[n - 1];
    }

    // The record is read once; its arrays are read in place.
    const int32_t nx = table->nx;
    const int32_t ny = table->ny;
    const double* x = table->x;
    const double* y = table->y;
    const bool ordered = table->ordered;

    const int32_t rows = count(out.dim[0]);
    const int32_t cols = count(out.dim[1]);
    const int32_t m = ny < cols ? ny : cols;

    for (int32_t k = 0; k < rows; ++k) {
        const double v = loaddouble(at(xs.base, offset(xs.dim[0], k)));
        double* row = at(out.base, offset(out.dim[0], k));

        if (nx < 2) {
            // No interval: a single point is constant, no point is zero.
            for (int32_t j = 0; j < m; ++j)
                storedouble(at(row, offset(out.dim[1], j)), nx == 1 ? y[int64_t{j} * nx] : 0.0);
            continue;
        }

        const int32_t hi = nx < 3 ? 1 : ordered ? bisectindex(x, nx, v) : scanindex(x, nx, v);
        const double d1 = v - x[hi - 1];
        const double d2 = x[hi] - x[hi - 1];
        const double t = d1 / d2;
        for (int32_t j = 0; j < m; ++j) {
            const double* column = y + int64_t{j} * nx;
            const double y0 = column[hi - 1];
            const double dy = column[hi] - y0;
            storedouble(at(row, offset(out.dim[1], j)), y0 + t * dy);
        }
    }
}

} // namespace zantrix
