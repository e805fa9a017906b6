// One lookup table: a 30-byte blank-filled name, the point and column
// counts, the abscissa vector and the column-major ordinate matrix, and
// what the search needs, fixed when the record is filled.
#pragma once

#include "arrayview.h"
#include "tableguide.h"
#include "tablesearch.h"
#include "zantrix.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zantrix {

constexpr int32_t namewidth = ZANTRIX_NAME_BYTES;

// How an evaluation finds the interval. Every search gives the forward
// scan's index (tablesearch.h); the others are faster on ordered tables.
enum class searchkind : int32_t {
    scan = 0, // x(2..nx-1) not ordered, fewer than 2 points or no column
    guided,   // ordered, and a guide pays: guideindex
    stepped,  // ordered: stepindex
    counted1, // ordered, at most 2 interior values: countindex<1>
    counted2, // ... at most 2k interior values: countindex<k>
    counted3,
    counted4,
    counted5,
    counted6,
    counted7,
    counted8,
    single, // two points: one interval, no search
};

struct tablerecord;

// Column 1 of a record at an abscissa, by the record's own search.
using quickvaluefn = double (*)(const tablerecord&, double);

// The table (name, counts, abscissae, ordinates), then what its search
// needs, fixed when the record is filled. Records begin on a cache line:
// nx, x, y and the evaluation for the table's search share the first line,
// each search's parameters the second, the counted values the next two;
// a short guide fills the rest of the record's 8 KiB, a long one has a
// block of its own.
struct alignas(64) tablerecord {
    char name[namewidth]; // fixed width, blank-filled, no terminator
    // Whether the evaluation works NaN results out by the rule itself
    // (tablelerp.h): some interval's lerp can meet two NaNs in one
    // operation. In the name's padding.
    bool nanchecked;
    int32_t nx; // points: length of x, rows of y
    int32_t ny; // ordinate columns
    double* x;  // x(1..nx), as the caller gave them
    double* y;  // y(i, j) at y[(j - 1) * nx + (i - 1)]
    // The single evaluation for this record's search, null for the scan
    // (and in an empty record). Stored last when the record is filled,
    // with release ordering, and read with acquire ordering: an evaluation
    // that finds it set finds everything it reads complete (tablefill).
    std::atomic<quickvaluefn> quick;
    alignas(64) searchkind search; // scan (0) in an empty record
    int32_t steps;                 // guided: halvings after the guide
    // stepped: span = stepspan(nx), lead = steplead(nx), pivot = x[lead].
    double pivot;
    int32_t span;
    int32_t lead;
    guidemap map;          // guided
    const uint32_t* guide; // guided: guidecells, or guideblock when there is one
    // counted: x(2..nx-1) then NaN to the end, and {nx - 1, 0}.
    alignas(64) double firsts[countable];
    int64_t countfrom[2];
    // The guide's own block, guideblockbytes(nx) bytes, obtained and given
    // back with x and y; null when the guide fits in guidecells.
    uint32_t* guideblock;
    uint32_t guidecells[guideinline]; // the window's start, per bucket
};

// A power of two, so that a table's number finds its record with a shift;
// the layout is the same with 4-byte and 8-byte pointers. The quick
// evaluation is a plain pointer in memory: loading it is one move.
static_assert(std::atomic<quickvaluefn>::is_always_lock_free);
static_assert(sizeof(std::atomic<quickvaluefn>) == sizeof(quickvaluefn));
static_assert(sizeof(tablerecord) == 8192);
static_assert(offsetof(tablerecord, nx) == 32);
static_assert(offsetof(tablerecord, guide) + sizeof(uint32_t*) <= 128);
static_assert(offsetof(tablerecord, firsts) == 128);

// Copy a caller's abscissae and ordinates into an empty record: counts come
// from the ordinate view's extents, the name is assigned to 30 bytes.
void tablecreate(tablerecord& rec, const vectorview& xs, const matrixview& ys, const char* name,
                 int32_t namelen);

// Copy new abscissae and ordinates, of the record's own counts, into its
// arrays, and choose the search for them (tablecreate's copy step). The
// choice is made under known floating-point modes, whatever the caller's
// (fpenv.h); the quick evaluation is published last.
void tablefill(tablerecord& rec, const vectorview& xs, const matrixview& ys);

// Give back a filled record's two arrays (and its guide's block); name
// and counts stay.
void tabledelete(tablerecord& rec);

} // namespace zantrix
