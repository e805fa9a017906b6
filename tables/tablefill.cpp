#include "tableindex.h"
#include "tablerecord.h"
#include "tablesearch.h"

#include "fpenv.h"

#include <cstring>
#include <limits>

namespace zantrix {

namespace {

// n doubles from a strided source to a contiguous destination, as bits.
void copydoubles(double* dest, const double* source, arraydim along, int32_t n) {
    if (n <= 0) return; // nothing is read: the source may be null
    if (along.stride == static_cast<int32_t>(sizeof(double))) {
        std::memcpy(dest, source, static_cast<size_t>(n) * sizeof(double));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t bits = loadbits(at(source, offset(along, i)));
        std::memcpy(&dest[i], &bits, sizeof bits);
    }
}

// The abscissae, copied as copydoubles does, and whether they are
// searchable(). A contiguous source goes in blocks, each compared while it
// is still in the cache, so that the comparisons add no pass over memory.
bool copyabscissae(double* dest, const vectorview& xs, int32_t nx) {
    if (xs.dim[0].stride != static_cast<int32_t>(sizeof(double)) || nx <= 3) {
        copydoubles(dest, xs.base, xs.dim[0], nx);
        return searchable(dest, nx);
    }
    constexpr int32_t block = 4096; // 32 KiB
    bool ordered = true;
    for (int32_t from = 0; from < nx; from += block) {
        const int32_t to = nx - from > block ? from + block : nx;
        std::memcpy(dest + from, xs.base + from, static_cast<size_t>(to - from) * sizeof(double));
        // Comparisons k in this block's part of 2..nx-2; x[k - 1] may be
        // the last of the block before.
        ordered &= rising(dest, from > 2 ? from : 2, to < nx - 1 ? to : nx - 1);
    }
    return ordered;
}

// Whether the abscissae are nanprone. Those of an ordered table (nx >= 4)
// have a NaN-free, non-decreasing interior, where one infinity twice in a
// row can only open (-inf) or close (+inf) it: the two differences at each
// end tell. Those of any other are taken as prone without a look: their
// scan costs far more than the check of a result.
bool proneabscissae(const double* x, int32_t nx, bool ordered) {
    if (nx <= 3) return nanprone(x, 1, nx);
    if (!ordered) return true;
    return nanprone(x, 1, 3) || nanprone(x, nx - 2, nx);
}

// An ordinate column, copied as copydoubles does, and whether it is
// nanprone. A contiguous source goes in blocks, each looked at while it is
// still in the cache for a value that is not finite (none, in most
// tables); only then are its differences worked out.
bool copyordinates(double* dest, const double* source, arraydim along, int32_t n) {
    if (along.stride != static_cast<int32_t>(sizeof(double))) {
        copydoubles(dest, source, along, n);
        return nanprone(dest, 1, n);
    }
    constexpr int32_t block = 4096; // 32 KiB
    bool finite = true;
    for (int32_t from = 0; from < n; from += block) {
        const int32_t to = n - from > block ? from + block : n;
        std::memcpy(dest + from, source + from, static_cast<size_t>(to - from) * sizeof(double));
        finite &= allfinite(dest + from, to - from);
    }
    return !finite && nanprone(dest, 1, n);
}

// The fastest search for an ordered table, with what it needs.
searchkind choosesearch(tablerecord& rec) {
    const int32_t m = rec.nx - 2;
    if (m <= countable) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int32_t k = 0; k < countable; ++k)
            rec.firsts[k] = k < m ? rec.x[k + 1] : nan;
        rec.countfrom[0] = rec.nx - 1;
        rec.countfrom[1] = 0;
        const int32_t pairs = (m + 1) / 2;
        return static_cast<searchkind>(static_cast<int32_t>(searchkind::counted1) + pairs - 1);
    }
    uint32_t* guide = rec.guideblock != nullptr ? rec.guideblock : rec.guidecells;
    rec.guide = guide;
    if (guidebuild(rec.x, rec.nx, rec.map, guide, rec.steps)) return searchkind::guided;
    rec.span = stepspan(rec.nx);
    rec.lead = steplead(rec.nx);
    rec.pivot = rec.x[rec.lead];
    return searchkind::stepped;
}

} // namespace

void tablefill(tablerecord& rec, const vectorview& xs, const matrixview& ys) {
    const int32_t nx = rec.nx;
    const int32_t ny = rec.ny;

    // The choice of search rests on comparisons and on the guide's
    // arithmetic. Under the caller's modes, denormals-are-zero would take
    // an interior out of order only among denormals for ordered, and an
    // evaluation without it would then leave the scan's interval. Under
    // known modes the order checked is the values' own, which stays a
    // valid order under any modes an evaluation runs with (flushing
    // denormals to zero keeps <=), and the guide is built as its bounds
    // assume (tableguide.h). Every exception is masked meanwhile, so a NaN
    // compared here traps on no thread.
    const fpknown modes;

    // The destination is the library's own storage, never the caller's, so
    // reading and writing element by element equals reading the whole
    // source first. Copies move bit patterns, never values; contiguous
    // sources go in blocks. The search is chosen before the ordinates
    // arrive, while the abscissae are still in the cache.
    const bool ordered = copyabscissae(rec.x, xs, nx);
    bool prone = proneabscissae(rec.x, nx, ordered);
    if (ny < 1 || !ordered)
        rec.search = searchkind::scan;
    else if (nx >= 3)
        rec.search = choosesearch(rec);
    else
        rec.search = nx == 2 ? searchkind::single : searchkind::scan;
    for (int32_t j = 0; j < ny; ++j)
        prone |= copyordinates(rec.y + int64_t{j} * nx, at(ys.base, offset(ys.dim[1], j)),
                               ys.dim[0], nx);
    // Whether NaN results need the rule's check (tablelerp.h).
    rec.nanchecked = prone || !hardwarenan;
    // Last, with release ordering: an evaluation that loads it (acquire)
    // sees every field and array element written above.
    rec.quick.store(quickvaluefor(rec.search, rec.nanchecked), std::memory_order_release);
}

} // namespace zantrix
