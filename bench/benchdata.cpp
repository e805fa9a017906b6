/*
 * Builds the data every benchmark shares and keeps each piece after its first request in a static
 * map: tables keyed by size and spacing, guides, abscissae arrays keyed by size and order, and
 * library table numbers. Tables and shared arrays are seeded from n (and order), so a given size
 * yields the same data on every run. draw_abscissae fills a round, intervals gives each abscissa
 * its hi (1..n-1), and registered hands a table to the library once. set_smoke has to run before
 * any shared array is made, since each keeps the length it was built with.
 */
#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zantrixbench {

namespace {

// Abscissae per array: 2^20 doubles, 8 MiB; set_smoke lowers it to 4096.
int32_t length = 1 << 20;
bool smoke_run = false;

table make_table(int32_t n, spacing s) {
    // The seed ignores spacing, so uniform and irregular tables of one n draw the same ordinates.
    std::mt19937_64 rng(0x5A4E5452u + static_cast<uint64_t>(n));
    std::uniform_real_distribution<double> step(0.5, 1.5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    table t;
    size_like_library(t.x, static_cast<size_t>(n));
    size_like_library(t.y, static_cast<size_t>(n));
    double at = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        t.x[i] = s == spacing::uniform ? static_cast<double>(i) : at;
        t.y[i] = value(rng);
        // The step is drawn even for uniform spacing, so both spacings consume the generator
        // alike.
        at += step(rng);
    }
    return t;
}

} // namespace

void advise_huge_pages([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(p);
    // first rounds begin up to a 2 MiB boundary and end rounds the block's end down; begin 1 MiB
    // with 4 MiB bytes gives first 2 MiB and end 4 MiB, one huge page advised.
    const uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const uintptr_t end = (begin + bytes) & ~(huge - 1);
    // A block holding no whole huge page is left unadvised.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

int32_t array_length() {
    return length;
}

bool smoke() {
    return smoke_run;
}

void set_smoke() {
    smoke_run = true;
    length = 1 << 12;
}

const char* order_name(order o) {
    switch (o) {
    case order::random:
        return "random";
    case order::ascending:
        return "ascending";
    case order::chained:
        break;
    }
    return "chained";
}

const char* spacing_name(spacing s) {
    return s == spacing::uniform ? "uniform" : "irregular";
}

const table& shared_table(int32_t n, spacing s) {
    // Entries are never erased, so returned references stay valid for the whole run.
    static std::map<std::pair<int32_t, spacing>, std::unique_ptr<table>> made;
    auto& t = made[{n, s}];
    if (!t) t = std::make_unique<table>(make_table(n, s));
    return *t;
}

void draw_abscissae(std::vector<double>& v, int32_t count, double lo, double hi, order o,
                    uint64_t seed) {
    std::mt19937_64 rng(seed);
    v.resize(static_cast<size_t>(count));
    if (o != order::ascending) {
        std::uniform_real_distribution<double> over(lo, hi);
        for (double& d : v)
            d = over(rng);
        return;
    }
    // Sorted uniform values are the partial sums of count + 1 exponential
    // gaps, scaled by their total: drawn in order, no sort. Every step is
    // rounded monotonically, so the array does ascend.
    std::exponential_distribution<double> gap(1.0);
    double sum = 0.0;
    for (double& d : v) {
        sum += gap(rng);
        d = sum;
    }
    // One more gap beyond the last partial sum keeps the largest value below hi.
    const double scale = (hi - lo) / (sum + gap(rng));
    for (double& d : v)
        d = std::min(lo + d * scale, hi);
}

std::vector<double> make_abscissae(const table& t, int32_t count, order o, uint64_t seed) {
    std::vector<double> v;
    draw_abscissae(v, count, t.x.front(), t.x.back(), o, seed);
    return v;
}

range beyond_ends(const table& t) {
    const double margin = 0.01 * (t.x.back() - t.x.front());
    return {t.x.front() - margin, t.x.back() + margin};
}

void intervals(const table& t, const guide_kernel& g, const std::vector<double>& v, order o,
               std::vector<int32_t>& hi) {
    hi.resize(v.size());
    if (o != order::ascending) {
        for (size_t k = 0; k < v.size(); ++k)
            hi[k] = g.interval(v[k]);
        return;
    }
    // The first interior abscissa each value is below, found by walking
    // on from the last one's.
    const int32_t last = t.n() - 1;
    // Starting at 1 keeps hi within 1..n-1; with x = 0,1,2,3 and v = 1.5 the walk passes 1, stops
    // at 2, and gives hi 2, the interval x[1]..x[2].
    int32_t at = 1;
    for (size_t k = 0; k < v.size(); ++k) {
        // at never steps back, which holds only because v ascends; values at or past x[n-2] stop
        // at last.
        while (at < last && !(v[k] < t.x[static_cast<size_t>(at)]))
            ++at;
        hi[k] = at;
    }
}

int32_t interval_of(const table& t, double v) {
    // The first interior abscissa v is below; none (NaN is below none):
    // the last interval.
    const double* a = t.x.data() + 1;
    const double* end = t.x.data() + t.n() - 1;
    // The search runs over x[1]..x[n-2]; for x = 0,1,2,3 and v = 1.5 the first value above v is 2,
    // offset 1, so the result is 2, as the forward walk gives.
    const double* first = std::upper_bound(a, end, v, [](double p, double q) { return p < q; });
    return static_cast<int32_t>(first - a) + 1;
}

const abscissae& shared_abscissae(int32_t n, order o) {
    static std::map<std::pair<int32_t, order>, std::unique_ptr<abscissae>> made;
    auto& a = made[{n, o}];
    if (!a) {
        const table& t = shared_table(n);
        a = std::make_unique<abscissae>();
        // The multiplier 7 gives seeds apart from the 0xA5A5 * n + order of timed rounds.
        const uint64_t seed = 7 * static_cast<uint64_t>(n) + static_cast<uint64_t>(o);
        a->v = make_abscissae(t, length, o, seed);
        // By the guide kernel, which the preflight holds to std::upper_bound
        // and to yTable: a bisection of 10^7 points would take seconds here.
        intervals(t, shared_guide(n), a->v, o, a->hi);
    }
    return *a;
}

const guide_kernel& shared_guide(int32_t n, spacing s) {
    static std::map<std::pair<int32_t, spacing>, std::unique_ptr<guide_kernel>> made;
    auto& g = made[{n, s}];
    if (!g) g = std::make_unique<guide_kernel>(shared_table(n, s));
    return *g;
}

int32_t registered(const zantrixcli::library& lib, int32_t n, spacing s) {
    static std::map<std::pair<int32_t, spacing>, int32_t> numbers;
    // try_emplace inserts only on the first request, so newtable runs once per (n, spacing).
    auto [it, fresh] = numbers.try_emplace({n, s}, 0);
    if (fresh) {
        const table& t = shared_table(n, s);
        const std::string name = (s == spacing::uniform ? "benchu" : "bench") + std::to_string(n);
        const int32_t points = t.n();
        it->second = lib.newtable(t.x.data(), t.y.data(), &points, name.c_str(),
                                  static_cast<int32_t>(name.size()));
    }
    return it->second;
}

std::vector<int32_t> parse_sizes(const char* text, int32_t least) {
    std::vector<int32_t> out;
    while (*text != '\0') {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        // A missing number, one below least or above 10^8, discards the whole list; a trailing
        // comma ends the loop and is accepted.
        if (end == text || n < least || n > 100000000) return {};
        out.push_back(static_cast<int32_t>(n));
        if (*end != ',' && *end != '\0') return {};
        text = *end == ',' ? end + 1 : end;
    }
    return out;
}

} // namespace zantrixbench
