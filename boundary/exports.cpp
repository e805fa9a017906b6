// The five exports: they adapt the host's plain arguments into array views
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

namespace {

// A table of `points` abscissae at x and `columns` contiguous columns of
// ordinates at y, one after the other, registered under the name.
int32_t registertable(const double* x, const double* y, int32_t points, int32_t columns,
                      const char* name, int32_t namelen) {
    // Distance between two columns, as a 32-bit product. It is applied
    // only where storage for the table was obtained, that is for at most
    // ZANTRIX_MAX_POINTS points, whose 8-byte columns fit a 32-bit count;
    // beyond, storage for the abscissae is refused first (fatal).
    const auto colstride = static_cast<int32_t>(static_cast<uint32_t>(points) * 8u);
    firstcall();
    const vectorview xs{x, {{points, 8}}};
    const matrixview ys{y, {{points, 8}, {columns, colstride}}};
    return tablenew(xs, ys, name, namelen);
}

} // namespace

extern "C" ZANTRIX_API int32_t ZANTRIX_CALL NewTable(const double* x, const double* y,
                                                     const int32_t* n, const char* name,
                                                     int32_t namelen) {
    return registertable(x, y, *n, 1, name, namelen); // n read once
}

extern "C" ZANTRIX_API int32_t ZANTRIX_CALL NewTableColumns(const double* x, const double* y,
                                                            const int32_t* n,
                                                            const int32_t* columns,
                                                            const char* name, int32_t namelen) {
    const int32_t points = *n; // each read once
    const int32_t cols = *columns;
    return registertable(x, y, points, cols, name, namelen);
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
    // The abscissae as a vector, the results as a rows-by-1 matrix over y.
    const vectorview xs{x, {{rows, 8}}};
    const outputview out{y, {{rows, 8}, {1, 8}}};
    return tablearray(xs, out, number);
}

extern "C" ZANTRIX_API int32_t ZANTRIX_CALL yTableColumns(const double* x, const int32_t* number,
                                                          const int32_t* count,
                                                          const int32_t* columns, double* y) {
    const int32_t rows = *count; // each read once
    const int32_t cols = *columns;
    firstcall();
    if (rows <= 0 || cols <= 0) return 0; // nothing is written, whatever the number
    return tablecolumns(x, number, rows, cols, y);
}
