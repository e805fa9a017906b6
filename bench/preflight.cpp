// Before anything is timed: the contenders must agree, or the figures
// compare different work. On every table size and on arrays drawn as the
// timed ones are (each round draws its own), yTable, yTableArray (also in
// place), the floor (with the intervals worked out in advance) and the
// proportional-guide kernel must give the same bits, special values
// included, and the literal forward scan too up to 1,000 points (beyond,
// std::upper_bound's interval stands in for it); GSL (in range only) must
// agree to a rounding. yTableColumns on the columns family's table of 8
// columns (up to 10^6 points) must give on each column what yTableArray
// gives on a table of that column, apart and in place. yTable, yTableArray
// and yTableColumns must not call into the heap at all (heapcount.h) and
// leave it exactly as they found it.
#include "benchdata.h"
#include "contenders.h"
#include "gslcurve.h"
#include "heapcount.h"
#include "kernels.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace zantrixbench {

namespace {

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// GSL computes the lerp in another order: agreement to a rounding.
bool close(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * (1 + std::fabs(b));
}

struct checker {
    const zantrixcli::library& lib;
    zantrix_ytablearray_fn array;
    bool ok = true;
    bool heap_ok = true;
    int64_t checked = 0;
    int failures = 0;

    void fail(int32_t n, const char* what, double v, double got, double want) {
        if (++failures <= 20)
            std::fprintf(stderr, "preflight: n %d, x %.17g: %s %.17g, yTable %.17g\n", n, v, what,
                         got, want);
        ok = false;
    }

    // Every contender on the abscissae v; hi: their intervals, or empty
    // to work them out here.
    void agree(int32_t n, const std::vector<double>& v, const std::vector<int32_t>& hi) {
        const table& t = shared_table(n);
        const int32_t number = registered(lib, n);
        const guide_kernel& guide = shared_guide(n);
        const double* x = t.x.data();
        const double* y = t.y.data();
        std::vector<double> whole(v.size());
        const auto count = static_cast<int32_t>(v.size());
        if (array(v.data(), &number, &count, whole.data()) != count)
            fail(n, "yTableArray's count", 0, 0, count);
        std::vector<double> inplace = v;
        array(inplace.data(), &number, &count, inplace.data());
        for (size_t k = 0; k < v.size(); ++k) {
            const double a = v[k];
            const double want = lib.ytable(&a, &number);
            const int32_t at = hi.empty() ? interval_of(t, a) : hi[k];
            if (n <= 1000 && !same_bits(scan_kernel(x, y, n, a), want))
                fail(n, "scan", a, scan_kernel(x, y, n, a), want);
            if (!same_bits(floor_kernel(x, y, at, a), want))
                fail(n, "floor", a, floor_kernel(x, y, at, a), want);
            if (!same_bits(guide(a), want)) fail(n, "guide", a, guide(a), want);
            if (!same_bits(whole[k], want)) fail(n, "yTableArray", a, whole[k], want);
            if (!same_bits(inplace[k], want)) fail(n, "yTableArray in place", a, inplace[k], want);
        }
        checked += static_cast<int64_t>(v.size());
    }

    void gsl_close(int32_t n, const std::vector<double>& inrange) {
        if (!gslcurve::available) return;
        const gslcurve gsl(shared_table(n));
        const int32_t number = registered(lib, n);
        for (const double a : inrange) {
            const double want = lib.ytable(&a, &number);
            if (!close(gsl.eval(a), want)) fail(n, "GSL", a, gsl.eval(a), want);
        }
    }

    // yTableColumns against yTableArray column by column, and the heap
    // across its calls.
    void columns_agree(int32_t n, const std::vector<double>& v) {
        const columntables t = columns_registered(lib, n);
        const auto count = static_cast<int32_t>(v.size());
        const int32_t eight = column_count;
        std::vector<double> all(v.size() * column_count);
        std::vector<double> inplace(all.size());
        std::copy(v.begin(), v.end(), inplace.begin());
        const struct mallinfo2 before = mallinfo2();
        const int64_t calls = heap_calls();
        const int32_t returned[2] = {
            lib.ytablecolumns(v.data(), &t.many, &count, &eight, all.data()),
            lib.ytablecolumns(inplace.data(), &t.many, &count, &eight, inplace.data())};
        const int64_t made = heap_calls() - calls;
        const struct mallinfo2 after = mallinfo2();
        if (made != 0 || after.uordblks != before.uordblks || after.hblkhd != before.hblkhd) {
            std::fprintf(stderr, "preflight: n %d: yTableColumns called into the heap\n", n);
            ok = false;
            heap_ok = false;
        }
        if (returned[0] != count || returned[1] != count)
            fail(n, "yTableColumns's count", 0, returned[0], count);
        std::vector<double> one(v.size());
        for (int32_t j = 0; j < column_count; ++j) {
            array(v.data(), &t.alone[j], &count, one.data());
            for (size_t k = 0; k < v.size(); ++k) {
                const size_t at = static_cast<size_t>(j) * v.size() + k;
                if (!same_bits(all[at], one[k])) fail(n, "yTableColumns", v[k], all[at], one[k]);
                if (!same_bits(inplace[at], one[k]))
                    fail(n, "yTableColumns in place", v[k], inplace[at], one[k]);
            }
        }
        checked += static_cast<int64_t>(v.size()) * column_count;
    }

    void heap_untouched(int32_t n, const std::vector<double>& v) {
        const int32_t number = registered(lib, n);
        const auto count = static_cast<int32_t>(v.size());
        std::vector<double> out(v.size());
        double sink = 0;
        // Not one call into the heap across many evaluations of each, and
        // the heap as glibc sees it unchanged.
        for (const bool whole : {false, true}) {
            const struct mallinfo2 before = mallinfo2();
            const int64_t calls = heap_calls();
            for (int round = 0; round < 25; ++round) {
                if (whole) {
                    array(v.data(), &number, &count, out.data());
                    sink += out[static_cast<size_t>(round) % out.size()];
                } else {
                    for (const double a : v)
                        sink += lib.ytable(&a, &number);
                }
            }
            const int64_t made = heap_calls() - calls;
            const struct mallinfo2 after = mallinfo2();
            if (made != 0 || after.uordblks != before.uordblks || after.hblkhd != before.hblkhd ||
                after.hblks != before.hblks) {
                std::fprintf(stderr,
                             "preflight: n %d: %s called into the heap %lld times or changed "
                             "it\n",
                             n, whole ? "yTableArray" : "yTable", static_cast<long long>(made));
                ok = false;
                heap_ok = false;
            }
        }
        if (sink == 42.125) std::fputs("", stderr);
    }
};

} // namespace

bool preflight(const zantrixcli::library& lib, const std::vector<int32_t>& which) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    checker c{lib, lib.ytablearray};
    if (c.array == nullptr || lib.ytablecolumns == nullptr || lib.newtablecolumns == nullptr) {
        std::fputs("preflight: the library does not export yTableArray, NewTableColumns and "
                   "yTableColumns\n",
                   stderr);
        return false;
    }
    for (const int32_t n : which) {
        const table& t = shared_table(n);
        std::vector<double> v = make_abscissae(t, 4096, order::random, 3);
        const std::vector<double> inrange = v;
        for (const double s :
             {-inf, inf, nan, -0.0, 0.0, -1e300, 1e300, t.x.front() - 1.0, t.x.back() + 1.0})
            v.push_back(s);
        // The table's own abscissae and the points between them: all, or
        // about 20,000 of each.
        const size_t every = t.x.size() / 20000 + 1;
        for (size_t i = 0; i < t.x.size(); i += every) {
            v.push_back(t.x[i]);
            if (i + 1 < t.x.size()) v.push_back(0.5 * (t.x[i] + t.x[i + 1]));
        }
        c.agree(n, v, {});
        c.gsl_close(n, inrange);
        c.heap_untouched(n, v);
        if (n <= 1000000) c.columns_agree(n, v);
        // Arrays drawn as the timed ones are, with the intervals the floor
        // is given: whole up to 10^5 points; beyond, where each lookup
        // misses the caches, their first 2^17 abscissae (GSL everywhere
        // their first 2^16), so that the checks take seconds, not minutes.
        const size_t most = n <= 100000 ? SIZE_MAX : size_t{1} << 17;
        for (const order o : {order::random, order::ascending, order::chained}) {
            const abscissae& a = shared_abscissae(n, o);
            const size_t k = std::min(a.v.size(), most);
            c.agree(n, std::vector<double>(a.v.begin(), a.v.begin() + k),
                    std::vector<int32_t>(a.hi.begin(), a.hi.begin() + k));
            const size_t g = std::min(a.v.size(), size_t{1} << 16);
            c.gsl_close(n, std::vector<double>(a.v.begin(), a.v.begin() + g));
        }
    }

    // A number that names no table: yTable gives 0.0, yTableArray +0.0
    // everywhere and 0.
    const int32_t bad = 31;
    const double one = 1.0;
    double out[2] = {1.0, 1.0};
    const double in[2] = {1.0, 2.0};
    const int32_t two = 2;
    if (lib.ytable(&one, &bad) != 0.0 || lib.ytable(&one, nullptr) != 0.0 ||
        c.array(in, &bad, &two, out) != 0 || !same_bits(out[0], 0.0) || !same_bits(out[1], 0.0)) {
        std::fputs("preflight: an unknown or null number must give 0.0\n", stderr);
        c.ok = false;
    }
    std::fprintf(stderr,
                 "preflight: %lld abscissae on %zu tables: yTable = yTableArray (also in place) "
                 "= floor = guide kernel bit for bit, = forward scan up to 1,000 points%s, "
                 "yTableColumns (also in place) = yTableArray on each column: %s; heap "
                 "untouched by yTable, yTableArray and yTableColumns: %s\n",
                 static_cast<long long>(c.checked), which.size(),
                 gslcurve::available ? ", GSL within 1e-12" : "", c.failures == 0 ? "yes" : "NO",
                 c.heap_ok ? "yes" : "NO");
    return c.ok;
}

} // namespace zantrixbench
