// The three exports: they adapt the host's plain arguments into array views
// and call one operation of the lookup module (yTable its single-abscissa
// form, tablevalue.h: the quick path in place, else tablecalc).
#include "zantrix.h"

#include "firstcall.h"
#include "storage.h"
#include "tablelookup.h"
#include "tablevalue.h"

using namespace zantrix;

// The header's point limit is exactly what one storage request can hold.
static_assert(int64_t{ZANTRIX_MAX_POINTS} * 8 <= storage_most &&
              (int64_t{ZANTRIX_MAX_POINTS} + 1) * 8 > storage_most);

extern "C" ZANTRIX_API int32_t ZANTRIX_CALL NewTable(const double* x, const double* y,
                                                     const int32_t* n, const char* name,
                                                     int32_t namelen) {
    const int32_t points = *n; // read once
    // Stride of the (single) ordinate column, as a 32-bit product; it is
    // never applied since the column index stays 1.
    const auto colstride = static_cast<int32_t>(static_cast<uint32_t>(points) * 8u);
    firstcall();
    const vectorview xs{x, {{points, 8}}};
    const matrixview ys{y, {{points, 8}, {1, colstride}}};
    return tablenew(xs, ys, name, namelen);
}

namespace {

// yTable's other cases, out of line so that yTable itself needs no stack
// frame. A table registered since yTable looked gives tablecalc the same
// bits as its quick evaluation would.
[[gnu::noinline]] double firstcallvalue(const double* x, const int32_t* number) {
    firstcall();
    return calcvalue(x, number);
}

} // namespace

extern "C" ZANTRIX_API double ZANTRIX_CALL yTable(const double* x, const int32_t* number) {
    // A table with a quick evaluation was registered by NewTable, which did
    // the first-call set-up: only the other cases check for it.
    return tablevalue<firstcallvalue>(x, number);
}

extern "C" ZANTRIX_API int32_t ZANTRIX_CALL yTableArray(const double* x, const int32_t* number,
                                                        const int32_t* count, double* y) {
    const int32_t rows = *count; // read once
    firstcall();
    if (rows <= 0) return 0; // nothing is written, whatever the number
    // The abscissae as a vector, the results as a rows-by-1 matrix over y;
    // the column stride is never applied (one column).
    const vectorview xs{x, {{rows, 8}}};
    const outputview out{y, {{rows, 8}, {1, 8}}};
    return tablearray(xs, out, number);
}
