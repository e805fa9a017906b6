// A table's first columns at a vector of abscissae, column after column
// into one column-major output: the operation behind yTableColumns.
//
// The abscissae go in blocks of `rowblock`. For a block, each abscissa's
// interval (hi) and its fraction t = (v - x(hi-1)) / (x(hi) - x(hi-1)) are
// found once, with the one-column sweep's machinery (tablesweep.h), a part
// of `sweepblock` abscissae at a time: a part that lies whole in the kept
// interval needs no search, an ascending or descending one in a dense run
// tries the kept interval and its neighbour first, any other is searched
// four at a time in lockstep. Then each column runs over the block:
// y(hi-1) + t * (y(hi) - y(hi-1)).
//
// Why each element has the bits of that column alone. The interval is the
// forward scan's (tablesweep.h says why a kept interval is, tablesearch.h
// and tableguide.h why each search is), and it depends on the abscissa
// alone, not on the column. t and the column's part are tablelerp's
// operations, split where t is complete: the same operands in the same
// order, one rounding each under the caller's modes. Computing t once for
// every column changes how often it is computed, not its bits. A part in
// one interval goes two lanes to an instruction, each lane the scalar
// operation, as in the sweep.
//
// NaN results follow the rule of tablelerp.h as on every other path. On a
// table that is not checked, no operation meets two NaNs and the
// hardware's NaN is the rule's, split or not. On a checked table each
// column's results are tested a part at a time, and a part with a NaN
// among them is made again by tablelerp from its abscissae and intervals,
// which the block keeps for that (the output may lie over the
// abscissae). Whether a table is checked is the record's, for all its
// columns: a NaN-free column of a checked table pays only the test, and a
// table without an interval where two NaNs can meet not even that.
#include "tablecount.h"
#include "tableindex.h"
#include "tablelerp.h"
#include "tablelookup.h"
#include "tablequiet.h"
#include "tableregistry.h"
#include "tablesweep.h"

#include <cstring>

namespace zantrix {

namespace {

// A block: the parts located before the columns run over them.
constexpr int32_t blockparts = 4;
constexpr int32_t rowblock = blockparts * sweepblock;

// Where a block's abscissae lie: the abscissae themselves (each part
// padded to sweepblock with its last value), each one's upper index
// (0-based) and t, and for each part whether all of its abscissae lie in
// its first one's interval (then only its first hi is set).
struct located {
    double v[rowblock];
    size_t hi[rowblock];
    double t[rowblock];
    bool one[blockparts];
};

// t of v on the interval that ends at hi, as tablelerp computes it.
inline double fraction(const double* x, size_t hi, double v) {
    const double* xs = x + (hi - 1);
    const double d1 = v - xs[0];
    const double d2 = xs[1] - xs[0];
    return d1 / d2;
}

// The ends of two intervals as pairs: x(hi-1) of both, then x(hi).
struct endpairs {
    valuepair lower, upper;
};
inline endpairs ends(const double* a, const size_t* hi) {
    const double* p = a + (hi[0] - 1);
    const double* q = a + (hi[1] - 1);
    return {valuepair{p[0], q[0]}, valuepair{p[1], q[1]}};
}

// fraction() of two abscissae at once, each lane the scalar operations.
inline valuepair fractions(const double* x, const size_t* hi, valuepair v) {
    const endpairs e = ends(x, hi);
    const valuepair d1 = v - e.lower;
    const valuepair d2 = e.upper - e.lower;
    return d1 / d2;
}

// The intervals and fractions of one part after another, keeping the
// interval between them as tablesweep does (and with its test, so that a
// kept interval is used only where it is the scan's).
template <searchkind kind, class Search> class locator {
  public:
    locator(const tablerecord& rec, Search search, const double* x, const double* y, int32_t nx)
        : rec_(rec), search_(search), x_(x), y_(y), top_(static_cast<size_t>(nx) - 1) {
        kept_.set(x_, y_, top_, 1);
    }

    // The part v[0..count-1] (padded to sweepblock with its last value);
    // `ahead` and `after`: the next part in the caller's array and the one
    // after it, where a whole one follows, else null. True when all lie in
    // one interval, hi[0].
    bool part(const double* v, int32_t count, const double* ahead, const double* after, size_t* hi,
              double* t) {
        if constexpr (kind == searchkind::scan) {
            // The table may not be ordered: nothing to keep.
            for (int32_t k = 0; k < count; ++k) {
                hi[k] = search_(v[k]);
                t[k] = fraction(x_, hi[k], v[k]);
            }
            return false;
        } else {
            // A table of two points has one interval, for NaN too.
            if (kind == searchkind::single || allhold(kept_, v)) {
                hi[0] = kept_.hi;
                for (int32_t k = 0; k < sweepblock; k += 2)
                    storepair(t + k, keptfraction(loadpair(v + k)));
                return true;
            }
            const bool run = ordered(v);
            if (run && dense_)
                follow(v, count, hi, t);
            else
                searchall(v, count, ahead, after, hi, t, run);
            return false;
        }
    }

  private:
    // (v - x(hi-1)) / (x(hi) - x(hi-1)) on the kept interval, two lanes.
    valuepair keptfraction(valuepair v) const {
        return (v - valuepair{kept_.x0, kept_.x0}) / valuepair{kept_.dx, kept_.dx};
    }

    // An ordered part of a dense run: two at a time while both hold in the
    // kept interval; one that leaves it tries the neighbour in the run's
    // direction, then a search.
    void follow(const double* v, int32_t count, size_t* hi, double* t) {
        const bool up = !(v[count - 1] < v[0]);
        int32_t misses = 0;
        for (int32_t k = 0; k < sweepblock; k += 2) {
            if (kept_.holdsboth(loadpair(v + k))) [[likely]] {
                hi[k] = hi[k + 1] = kept_.hi;
                storepair(t + k, keptfraction(loadpair(v + k)));
                continue;
            }
            for (int32_t j = k; j < k + 2; ++j) {
                if (!kept_.holds(v[j])) {
                    ++misses;
                    move(v[j], up);
                }
                hi[j] = kept_.hi;
                t[j] = (v[j] - kept_.x0) / kept_.dx;
            }
        }
        dense_ = misses * 4 <= count;
    }

    void move(double v, bool up) {
        const size_t next = up ? kept_.hi + 1 : kept_.hi - 1;
        if (next >= 1 && next <= top_) {
            kept_.set(x_, y_, top_, next);
            if (kept_.holds(v)) return;
        }
        kept_.set(x_, y_, top_, search_(v));
    }

    // Any other part: every abscissa searched, four in lockstep. On a
    // long table, the lines of the parts ahead asked for first, as the
    // sweep asks (tablesweep.h): after a part in no order, or a run far
    // apart; of the ordinates, the first column's (asking for every
    // column's measured no faster on 8 columns).
    void searchall(const double* v, int32_t count, const double* ahead, const double* after,
                   size_t* hi, double* t, bool run) {
        if constexpr (kind == searchkind::guided)
            if (rec_.guideblock != nullptr && far_) askahead(rec_, x_, y_, ahead, after);
        int32_t k = 0;
        if constexpr (kind == searchkind::guided || kind == searchkind::stepped)
            for (; k + sweeplanes <= count; k += sweeplanes)
                lockstep<kind>(rec_, v + k, hi + k);
        for (; k < count; ++k)
            hi[k] = search_(v[k]);
        for (k = 0; k + 2 <= count; k += 2)
            storepair(t + k, fractions(x_, hi + k, loadpair(v + k)));
        if (k < count) t[k] = fraction(x_, hi[k], v[k]);
        kept_.set(x_, y_, top_, hi[count - 1]);
        far_ = !run;
        if (run) {
            const runpace pace = paceof(hi[0], hi[count - 1], count);
            dense_ = pace.dense;
            far_ = pace.ahead;
        }
    }

    const tablerecord& rec_;
    Search search_;
    const double* x_;
    const double* y_; // column 1: what the kept interval's own lerp reads
    size_t top_;      // the last interval's hi
    keptinterval kept_{};
    bool dense_ = true;
    bool far_ = true; // parts far apart: ask ahead (tablesweep's `ahead`)
};

// A column over a located block of `count` rows, into to[0..count-1]; on
// a checked table, a part with a NaN result is made again by tablelerp,
// every NaN by the rule.
template <bool checked>
void runcolumn(const double* x, const double* col, const located& at, int32_t count, double* to) {
    for (int32_t part = 0; part < blockparts && part * sweepblock < count; ++part) {
        const int32_t from = part * sweepblock;
        const int32_t n = count - from < sweepblock ? count - from : sweepblock;
        const size_t* hi = at.hi + from;
        const double* t = at.t + from;
        double* r = to + from;
        lanepair nans = {0, 0};
        bool nan = false; // the odd last result's
        if (at.one[part]) {
            const double y0 = col[hi[0] - 1];
            const double dy = col[hi[0]] - y0;
            int32_t k = 0;
            for (; k + 2 <= n; k += 2) {
                const valuepair p = valuepair{y0, y0} + loadpair(t + k) * valuepair{dy, dy};
                if constexpr (checked) nans |= p != p;
                storepair(r + k, p);
            }
            if (k < n) {
                const double p = y0 + t[k] * dy;
                if constexpr (checked) nan = p != p;
                storedouble(r + k, p);
            }
        } else {
            int32_t k = 0;
            for (; k + 2 <= n; k += 2) {
                const endpairs e = ends(col, hi + k);
                const valuepair dy = e.upper - e.lower;
                const valuepair p = e.lower + loadpair(t + k) * dy;
                if constexpr (checked) nans |= p != p;
                storepair(r + k, p);
            }
            if (k < n) {
                const double* ys = col + (hi[k] - 1);
                const double y0 = ys[0];
                const double dy = ys[1] - y0;
                const double p = y0 + t[k] * dy;
                if constexpr (checked) nan = p != p;
                storedouble(r + k, p);
            }
        }
        if (checked && (anynan(nans) || nan)) [[unlikely]] {
            // The part again by tablelerp, each NaN by the rule. In place,
            // not in a function of its own: gcc 12 for 32-bit x86 dropped
            // the call to one here as if it had no side effects (wrong
            // code; the NaN tests of every build catch it).
            for (int32_t k = 0; k < n; ++k)
                storedouble(r + k,
                            tablelerp<true>(x, col, at.one[part] ? hi[0] : hi[k], at.v[from + k]));
        }
    }
}

// m columns of a table of nx >= 2 points. A block's abscissae are all read
// before any of its results is written, so the output's first column may
// lie over them.
template <searchkind kind, bool checked, class Search>
void sweepcolumns(const tablerecord& rec, Search search, const double* x, const double* y,
                  int32_t nx, int32_t m, const double* in, int32_t rows, double* out) {
    locator<kind, Search> locate(rec, search, x, y, nx);
    located at;
    for (int32_t from = 0; from < rows; from += rowblock) {
        const int32_t count = rows - from < rowblock ? rows - from : rowblock;
        for (int32_t part = 0; part * sweepblock < count; ++part) {
            const int32_t first = from + part * sweepblock;
            const int32_t n = rows - first < sweepblock ? rows - first : sweepblock;
            const int32_t to = part * sweepblock;
            double* v = at.v + to;
            std::memcpy(v, in + first, static_cast<size_t>(n) * sizeof(double));
            for (int32_t k = n; k < sweepblock; ++k)
                v[k] = v[n - 1];
            const double* ahead =
                rows - first >= 2 * sweepblock ? in + first + sweepblock : nullptr;
            const double* after =
                rows - first >= 3 * sweepblock ? in + first + 2 * sweepblock : nullptr;
            at.one[part] = locate.part(v, n, ahead, after, at.hi + to, at.t + to);
        }
        for (int32_t j = 0; j < m; ++j)
            runcolumn<checked>(x, y + int64_t{j} * nx, at, count, out + int64_t{j} * rows + from);
    }
}

// Tables of fewer than two points: each column is constant, a lone
// point's ordinate (made quiet) or, with no point, +0.0.
void constantcolumns(const double* y, int32_t nx, int32_t m, int32_t rows, double* out) {
    for (int32_t j = 0; j < m; ++j) {
        const double value = nx == 1 ? quieted(y[j]) : 0.0;
        double* column = out + int64_t{j} * rows;
        for (int32_t k = 0; k < rows; ++k)
            storedouble(column + k, value);
    }
}

} // namespace

int32_t tablecolumns(const double* x, const int32_t* number, int32_t rows, int32_t cols,
                     double* y) {
    const int32_t n = number != nullptr ? *number : 0; // read once
    if (!tabledenotes(n)) {
        for (int32_t j = 0; j < cols; ++j)
            std::memset(y + int64_t{j} * rows, 0, static_cast<size_t>(rows) * sizeof(double));
        return 0;
    }
    // The record is read once; its arrays are read in place.
    const tablerecord& table = tableregistry[n - 1];
    const int32_t nx = table.nx;
    const int32_t ny = table.ny;
    const double* xs = table.x;
    const double* ys = table.y;
    const int32_t m = ny < cols ? ny : cols;
    if (m < 1) return rows; // no column to write
    if (nx < 2) {
        constantcolumns(ys, nx, m, rows, y);
        return rows;
    }
    bykind(table.search, [&]<searchkind kind>() {
        bychecked(table.nanchecked, [&]<bool checked>() {
            withkind<kind>(table, [&](auto search) {
                if (m == 1) // yTableArray's own loop
                    tablesweep<kind, checked>(table, search, xs, ys, x, y, rows);
                else
                    sweepcolumns<kind, checked>(table, search, xs, ys, nx, m, x, rows, y);
            });
        });
    });
    return rows;
}

} // namespace zantrix
