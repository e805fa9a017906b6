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

constexpr int32_t copyblock = 4096; // doubles: 32 KiB

// A contiguous array, copied as copydoubles does, and whether it is
// nanprone: in blocks, each checked while it is still in the cache, so that
// the check adds no pass over memory. `each` is also handed every block,
// with the range of differences in it.
template <class Each>
bool copyprone(double* dest, const double* source, arraydim along, int32_t n, Each each) {
    if (along.stride != static_cast<int32_t>(sizeof(double))) {
        copydoubles(dest, source, along, n);
        each(1, n);
        return nanprone(dest, 1, n);
    }
    bool prone = false;
    for (int32_t from = 0; from < n; from += copyblock) {
        const int32_t to = n - from > copyblock ? from + copyblock : n;
        std::memcpy(dest + from, source + from, static_cast<size_t>(to - from) * sizeof(double));
        // Differences k in this block, a[k - 1] maybe the last of the one
        // before.
        const int32_t first = from > 1 ? from : 1;
        each(first, to);
        prone |= nanprone(dest, first, to);
    }
    return prone;
}

// The abscissae, copied as copydoubles does, and whether they are
// searchable() (`ordered`) and nanprone.
bool copyabscissae(double* dest, const vectorview& xs, int32_t nx, bool& ordered) {
    if (nx <= 3) {
        copydoubles(dest, xs.base, xs.dim[0], nx);
        ordered = searchable(dest, nx);
        return nanprone(dest, 1, nx);
    }
    bool rises = true;
    const bool prone = copyprone(dest, xs.base, xs.dim[0], nx, [&](int32_t from, int32_t to) {
        // Comparisons k in 2..nx-2 of this block.
        rises &= rising(dest, from > 2 ? from : 2, to < nx - 1 ? to : nx - 1);
    });
    ordered = rises;
    return prone;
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
    bool ordered = false;
    bool prone = copyabscissae(rec.x, xs, nx, ordered);
    if (ny < 1 || !ordered)
        rec.search = searchkind::scan;
    else if (nx >= 3)
        rec.search = choosesearch(rec);
    else
        rec.search = nx == 2 ? searchkind::single : searchkind::scan;
    for (int32_t j = 0; j < ny; ++j)
        prone |= copyprone(rec.y + int64_t{j} * nx, at(ys.base, offset(ys.dim[1], j)), ys.dim[0],
                           nx, [](int32_t, int32_t) {});
    // Whether NaN results need the rule's check (tablelerp.h).
    rec.nanchecked = prone || !hardwarenan;
    // Last, with release ordering: an evaluation that loads it (acquire)
    // sees every field and array element written above.
    rec.quick.store(quickvaluefor(rec.search, rec.nanchecked), std::memory_order_release);
}

} // namespace zantrix
