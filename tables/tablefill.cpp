#include "tablerecord.h"
#include "tablesearch.h"

#include <cstring>

namespace zantrix {

namespace {

// n doubles from a strided source to a contiguous destination, as bits.
void copydoubles(double* dest, const double* source, arraydim along, int32_t n) {
    if (n <= 0)
        return; // nothing is read: the source may be null
    if (along.stride == static_cast<int32_t>(sizeof(double))) {
        std::memcpy(dest, source, static_cast<size_t>(n) * sizeof(double));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t bits = loadbits(at(source, offset(along, i)));
        std::memcpy(&dest[i], &bits, sizeof bits);
    }
}

} // namespace

void tablefill(tablerecord& rec, const vectorview& xs, const matrixview& ys) {
    const int32_t nx = rec.nx;
    const int32_t ny = rec.ny;

    // The destination is the library's own storage, never the caller's, so
    // reading and writing element by element equals reading the whole
    // source first. Copies move bit patterns, never values; contiguous
    // sources go in one block.
    copydoubles(rec.x, xs.base, xs.dim[0], nx);
    for (int32_t j = 0; j < ny; ++j)
        copydoubles(rec.y + int64_t{j} * nx, at(ys.base, offset(ys.dim[1], j)), ys.dim[0], nx);

    const bool stepped = nx >= 3 && ny >= 1 && searchable(rec.x, nx);
    rec.span = stepped ? stepspan(nx) : 0;
    rec.lead = stepped ? steplead(nx) : 0;
    rec.pivot = stepped ? rec.x[rec.lead] : 0.0;
}

} // namespace zantrix
