// One lookup table: a 30-byte blank-filled name, the point and column
// counts, the abscissa vector and the column-major ordinate matrix.
#pragma once

#include "arrayview.h"

#include <cstdint>

namespace zantrix {

constexpr int32_t namewidth = 30;

struct tablerecord {
    char name[namewidth]; // fixed width, blank-filled, no terminator
    int32_t nx;           // points: length of x, rows of y
    int32_t ny;           // ordinate columns
    double* x;            // x(1..nx), as the caller gave them
    double* y;            // y(i, j) at y[(j - 1) * nx + (i - 1)]
    // Set when x(2..nx-1) is non-decreasing and holds no NaN: the first
    // index with v < x(i) can then be found by bisection.
    bool ordered;
};

// Copy a caller's abscissae and ordinates into an empty record: counts come
// from the ordinate view's extents, the name is assigned to 30 bytes.
void tablecreate(tablerecord& rec, const vectorview& xs, const matrixview& ys, const char* name,
                 int32_t namelen);

// Give back a filled record's two arrays; name and counts stay.
void tabledelete(tablerecord& rec);

} // namespace zantrix
