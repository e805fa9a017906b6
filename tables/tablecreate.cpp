#include "tablerecord.h"

#include "storage.h"

#include <cstring>

namespace zantrix {

namespace {

// Bytes for a number of doubles, saturated rather than wrapped: the storage
// unit refuses anything beyond 2^31 - 1, so a huge matrix can never turn
// into a small request. cells is below 2^62 (two 31-bit counts).
int64_t doublebytes(int64_t cells) {
    constexpr int64_t most = INT64_MAX / static_cast<int64_t>(sizeof(double));
    return cells > most ? INT64_MAX : cells * static_cast<int64_t>(sizeof(double));
}

} // namespace

void tablecreate(tablerecord& rec, const vectorview& xs, const matrixview& ys, const char* name,
                 int32_t namelen) {
    const int32_t nx = count(ys.dim[0]);
    const int32_t ny = count(ys.dim[1]);
    rec.nx = nx;
    rec.ny = ny;

    rec.x = static_cast<double*>(storage_obtain(doublebytes(nx), "tablecreate"));
    rec.y = static_cast<double*>(storage_obtain(doublebytes(int64_t{nx} * ny), "tablecreate"));
    // A long table's guide, whatever its abscissae turn out to be: what a
    // registration holds depends on its counts alone.
    const int64_t guidebytes = guideblockbytes(nx);
    rec.guideblock = guidebytes > 0
                         ? static_cast<uint32_t*>(storage_obtain(guidebytes, "tablecreate"))
                         : nullptr;

    // The name before the data: the fill publishes the record, complete.
    // The bytes as given, cut or blank-filled to 30, leading blanks kept:
    // no normalising here. tablenew's name, normalised already (tablename),
    // arrives as exactly 30 bytes: one copy and no fill.
    const int32_t given =
        name != nullptr && namelen > 0 ? (namelen < namewidth ? namelen : namewidth) : 0;
    if (given > 0) std::memcpy(rec.name, name, static_cast<size_t>(given));
    std::memset(rec.name + given, ' ', static_cast<size_t>(namewidth - given));

    tablefill(rec, xs, ys);
}

} // namespace zantrix
