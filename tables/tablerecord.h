// One lookup table: a 30-byte blank-filled name, the point and column
// counts, the abscissa vector and the column-major ordinate matrix, and
// what the search needs, fixed when the record is filled.
#pragma once

#include "arrayview.h"

#include <cstdint>

namespace zantrix {

constexpr int32_t namewidth = 30;

// The table's own fields in their documented order, then what the search
// needs. Records begin on a cache line: nx, x, y and the first probe's
// value share the first line, the search's two counts open the second.
struct alignas(64) tablerecord {
    char name[namewidth]; // fixed width, blank-filled, no terminator
    int32_t nx;           // points: length of x, rows of y
    int32_t ny;           // ordinate columns
    double* x;            // x(1..nx), as the caller gave them
    double* y;            // y(i, j) at y[(j - 1) * nx + (i - 1)]
    // How the interval is found (tablesearch.h). When x(2..nx-1) is
    // non-decreasing and holds no NaN, nx >= 3 and ny >= 1: by stepindex,
    // with span = stepspan(nx), lead = steplead(nx) and pivot = x[lead],
    // the first probe. Otherwise span, lead and pivot are 0, and the
    // forward scan is used. So span != 0 alone tells an evaluation that it
    // may go straight to the search.
    double pivot;
    int32_t span;
    int32_t lead;
};

// Copy a caller's abscissae and ordinates into an empty record: counts come
// from the ordinate view's extents, the name is assigned to 30 bytes.
void tablecreate(tablerecord& rec, const vectorview& xs, const matrixview& ys, const char* name,
                 int32_t namelen);

// Copy new abscissae and ordinates, of the record's own counts, into its
// arrays, and choose the search for them (tablecreate's copy step).
void tablefill(tablerecord& rec, const vectorview& xs, const matrixview& ys);

// Give back a filled record's two arrays; name and counts stay.
void tabledelete(tablerecord& rec);

} // namespace zantrix
