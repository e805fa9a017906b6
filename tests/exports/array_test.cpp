// yTableArray as hosts call it, element by element against yTable and
// against the forward scan: tables of 0 to 3 points and of every kind of
// search (counted, guided, bisected, scanned), abscissae in every order a
// host passes them (random, rising, falling, back and forth across the
// points, repeated, on the points and beside them, special values), in
// place, and under every combination of the caller's floating-point modes
// at registration and at evaluation.
#include "fpu.h"
#include "harness.h"
#include "readonlypage.h"
#include "values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace zantrixtest {
namespace {

constexpr double tiny = std::numeric_limits<double>::denorm_min(); // 2^-1074
constexpr double subnormal = 1e-310;
constexpr double biggest = std::numeric_limits<double>::max();
constexpr uint64_t sentinel = 0x7FF4DEADBEEF0001; // a NaN no evaluation produces

struct table {
    std::string what;
    std::vector<double> x, y;
};

// The forward scan's value. When the interior x(2..nx-1) is non-decreasing
// and NaN-free, the scan's interval (the first i with v < x(i)) is the
// upper bound of v there: found by bisection, so that 200,000 points cost
// no more than 20. Under denormals-are-zero such a table stays
// non-decreasing, so the shortcut holds under every mode.
class scan {
  public:
    explicit scan(const table& t) : x_(t.x.data()), y_(t.y.data()), nx_(int32_t(t.x.size())) {
        ordered_ = nx_ != 3 || t.x[1] == t.x[1];
        for (int32_t i = 2; i <= nx_ - 2; ++i)
            ordered_ = ordered_ && x_[i - 1] <= x_[i];
    }
    double operator()(double v) const {
        if (nx_ < 3 || !ordered_) return reference_value(x_, y_, nx_, 0, v);
        const auto i =
            static_cast<int32_t>(std::upper_bound(x_ + 1, x_ + nx_ - 1, v) - x_) + 1; // 1-based
        return reference_lerp(x_, y_, i, v);
    }

  private:
    const double* x_;
    const double* y_;
    int32_t nx_;
    bool ordered_;
};

// Abscissae a rising from about -0.37 nx in uneven steps, or evenly by
// halves (so that knots fall on the boundaries of any evenly split range),
// with ordinates that give every interval a slope of its own.
table rising(std::string what, int nx, bool even = false) {
    std::mt19937_64 rng(static_cast<uint64_t>(nx) * 7 + even);
    std::uniform_real_distribution<double> step(0.25, 2.0);
    std::uniform_real_distribution<double> ordinate(-100, 100);
    table t{std::move(what), {}, {}};
    double a = std::floor(-0.37 * nx);
    for (int i = 0; i < nx; ++i) {
        t.x.push_back(a);
        t.y.push_back(ordinate(rng));
        a += even ? 0.5 : step(rng);
    }
    return t;
}

table with(table t, std::string what, std::initializer_list<std::pair<int, double>> changes) {
    t.what = std::move(what);
    const auto nx = static_cast<int>(t.x.size());
    for (const auto& [i, v] : changes)
        t.x[static_cast<size_t>(i < 0 ? nx + i : i)] = v;
    return t;
}

// Six ordinates and both end abscissae replaced by NaNs of payloads of
// their own, signalling and negative ones among them: the ordered kinds of
// search still serve the table.
table payloads(table t, std::string what) {
    t.what = std::move(what);
    const size_t n = t.y.size();
    const uint64_t nans[] = {0x7FF8000000000011, 0xFFF8000000000012, 0x7FF0000000000013,
                             0x7FF8000000000004, 0xFFF0000000000015, 0x7FF8000000000002};
    const size_t at[] = {0, n / 3, n / 3 + 1, n / 2 + 2, n - 2, n - 1};
    for (size_t k = 0; k < std::size(at); ++k)
        t.y[at[k]] = frombits(nans[k]);
    t.x.front() = frombits(0x7FF8000000000021);
    t.x.back() = frombits(0xFFF8000000000003);
    return t;
}

std::vector<table> tables() {
    std::vector<table> t = {
        {"no points", {}, {}},
        {"one point", {2}, {-2.5}},
        {"two points", {0, 1}, {0.7, 0.1}},
        {"two points, falling", {1, -1}, {5, 7}},
        {"two equal points", {1, 1}, {2, 3}},
        {"two points, infinite end", {-inf, 0}, {1, 2}},
        {"three points", {-1, 0.5, 2}, {1, -3, 4}},
        {"three points, NaN inside", {0, nan, 2}, {1, 2, 3}},
        {"three points, equal", {1, 1, 1}, {1, 2, 3}},
        {"duplicates",
         {0, 0, 1, 1, 1, 2, 3, 3, 4, 5, 5, 5},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"infinite ends", {-inf, -2, -1, 0, 1, 2, 3, inf}, {1, -1, 2, -2, 3, -3, 4, -4}},
        {"signed zeros", {-1, -0.0, 0.0, -0.0, 0.0, 1}, {1, 2, 3, 4, 5, 6}},
        {"extremes", {-biggest, 0, biggest}, {biggest, -biggest, biggest}},
        {"ordinates infinite and NaN", {0, 1, 2, 3, 4, 5, 6}, {0, inf, 2, nan, 4, -inf, 6}},
    };
    for (int nx = 4; nx <= 18; ++nx) // every length of the counted kinds
        t.push_back(rising("counted", nx));
    t.push_back(with(rising("counted", 10), "counted, NaN inside", {{4, nan}}));
    t.push_back(with(rising("counted", 18), "counted, one pair swapped", {{7, 100}}));
    for (const int nx : {19, 100, 5000, 200000}) {
        t.push_back(rising("long", nx));
        t.push_back(rising("long, even steps", nx, true));
    }
    table thrice = rising("long, each abscissa three times", 300);
    for (int i = 0; i < 300; ++i)
        thrice.x[static_cast<size_t>(i)] = i / 3;
    t.push_back(thrice);
    t.push_back(with(rising("long", 300), "long, infinite ends", {{0, -inf}, {-1, inf}}));
    t.push_back(with(rising("long", 300), "long, infinite interior ends", {{1, -inf}, {-2, inf}}));
    t.push_back(with(rising("long", 300), "long, NaN at the ends", {{0, nan}, {-1, nan}}));
    t.push_back(with(rising("long", 300), "long, NaN inside", {{150, nan}}));
    t.push_back(with(rising("long", 300), "long, one pair swapped", {{200, 0}}));
    for (const int nx : {12, 300, 5000})
        t.push_back(payloads(rising("NaN payloads", nx), "NaN payloads at the ends and inside"));
    table falling = rising("long, falling", 400);
    std::reverse(falling.x.begin(), falling.x.end());
    t.push_back(falling);
    table unordered{"unordered", {}, {}};
    std::mt19937_64 rng(18);
    for (int i = 0; i < 200; ++i) {
        unordered.x.push_back(std::uniform_int_distribution<int>(-40, 40)(rng) * 0.5);
        unordered.y.push_back(std::uniform_real_distribution<double>(-5, 5)(rng));
    }
    t.push_back(unordered);
    return t;
}

// The table's finite abscissae, sorted without repeats.
std::vector<double> knots(const table& t) {
    std::vector<double> k;
    for (const double a : t.x)
        if (std::isfinite(a)) k.push_back(a);
    std::sort(k.begin(), k.end());
    k.erase(std::unique(k.begin(), k.end()), k.end());
    if (k.empty()) k = {-1, 1};
    if (k.size() == 1) k = {k[0] - 1, k[0] + 1};
    return k;
}

struct abscissae {
    const char* what;
    std::vector<double> v;
};

// Every order of abscissae a host passes, for one table.
std::vector<abscissae> sets(const table& t) {
    const std::vector<double> s = knots(t);
    const double lo = s.front();
    const double hi = s.back();
    std::mt19937_64 rng(t.x.size() * 31 + 5);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto anywhere = [&] { // in the range and an eighth beyond
        const double u = unit(rng) * 1.25 - 0.125;
        return lo * (1 - u) + hi * u;
    };
    std::vector<abscissae> out;

    abscissae random{"random", {}};
    for (int k = 0; k < 1500; ++k)
        random.v.push_back(anywhere());
    out.push_back(random);
    abscissae up{"rising", random.v};
    std::sort(up.v.begin(), up.v.end());
    out.push_back(up);
    abscissae down{"falling", {up.v.rbegin(), up.v.rend()}};
    out.push_back(down);

    // On the knots and beside them, in the table's own order: all of them,
    // or a stretch of 3000 and every 97th of a longer table.
    abscissae on{"on and beside the knots", {}};
    for (size_t i = 0; i < t.x.size(); ++i) {
        const size_t middle = t.x.size() / 2;
        if (t.x.size() > 5000 && (i < middle || i >= middle + 3000) && i % 97 != 0) continue;
        const double a = t.x[i];
        for (const double b : {std::nextafter(a, -inf), a, std::nextafter(a, inf)})
            on.v.push_back(b);
    }
    out.push_back(on);
    abscissae onback{"on and beside the knots, backwards", {on.v.rbegin(), on.v.rend()}};
    out.push_back(onback);

    // Where an even split of the range into B parts puts its boundaries,
    // for splits of the table's size and of fixed sizes.
    abscissae grid{"on even splits of the range", {}};
    const auto n = static_cast<int>(t.x.size());
    for (const int parts : {std::max(1, n - 1), std::max(1, n / 4), std::max(1, n / 2), 1980, 2048})
        for (int k = 0; k <= parts; k = k == 300 && parts > 320 ? parts - 20 : k + 1) {
            const double a = lo + (hi - lo) * k / parts;
            for (const double b : {std::nextafter(a, -inf), a, std::nextafter(a, inf)})
                grid.v.push_back(b);
        }
    out.push_back(grid);

    // Back and forth: a walk over the knots by whole and part intervals,
    // standing still now and then, turning every 1 to 12 steps, beyond
    // both ends too.
    abscissae walk{"back and forth", {}};
    const auto m = static_cast<int>(s.size());
    int at = m / 2;
    double part = 0;
    int direction = 1;
    int left = 1;
    for (int k = 0; k < 2000; ++k) {
        if (--left == 0) {
            direction = -direction;
            left = std::uniform_int_distribution<int>(1, 12)(rng);
        }
        const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
        const int whole = kind == 0 ? 0 : kind <= 2 ? 1 : kind == 3 ? 3 : 0;
        at = std::clamp(at + direction * whole, -2, m + 1);
        part = kind == 5 ? unit(rng) : kind == 4 ? 0.5 : 0;
        const int i = std::clamp(at, 0, m - 2);
        const double a = s[static_cast<size_t>(i)] +
                         (s[static_cast<size_t>(i) + 1] - s[static_cast<size_t>(i)]) *
                             (static_cast<double>(at - i) + part);
        walk.v.push_back(a);
    }
    out.push_back(walk);

    abscissae repeated{"repeated", {}};
    for (int k = 0; k < 400; ++k) {
        const double a = k % 3 == 0 ? s[static_cast<size_t>(rng() % s.size())] : anywhere();
        repeated.v.insert(repeated.v.end(), 1 + rng() % 4, a);
    }
    out.push_back(repeated);

    // Special values alone, and amid a rising run.
    const double payload = frombits(0x7FF8000000000001);
    const double signalling = frombits(0xFFF0000000000031);
    const double special[] = {0.0,   -0.0,   tiny,    -tiny,    subnormal, -subnormal,
                              inf,   -inf,   nan,     -nan,     payload,   signalling,
                              1e300, -1e300, biggest, -biggest, 1e-300};
    abscissae specials{"special values", {std::begin(special), std::end(special)}};
    for (size_t k = 0; k < up.v.size() && k < 600; ++k) {
        specials.v.push_back(up.v[k]);
        if (k % 3 == 2) specials.v.push_back(special[(k / 3) % std::size(special)]);
    }
    out.push_back(specials);

    // Everything in one call: each order continues from the last.
    abscissae all{"every set above in one call", {}};
    for (const auto& a : out)
        all.v.insert(all.v.end(), a.v.begin(), a.v.end());
    out.push_back(all);
    return out;
}

// The tables with their abscissae, made once for the tests that share them.
struct tablecase {
    table t;
    std::vector<abscissae> sets;
};
const std::vector<tablecase>& tablecases() {
    static const std::vector<tablecase> all = [] {
        std::vector<tablecase> c;
        for (table& t : tables()) {
            std::vector<abscissae> a = sets(t);
            c.push_back({std::move(t), std::move(a)});
        }
        return c;
    }();
    return all;
}

class Arrays : public Exports {
  protected:
    void SetUp() override {
        Exports::SetUp();
        ASSERT_NE(lib.ytablearray, nullptr) << "yTableArray is not exported";
    }

    int32_t array(const double* x, int32_t number, int32_t count, double* y) {
        return lib.ytablearray(x, &number, &count, y);
    }

    // yTableArray over `v`, once into another array and once in place, the
    // results between guard elements: the count returned, every element
    // against yTable on it and against the scan (+0.0 where `t` is null:
    // the number denotes no table), the guards and the abscissae unchanged.
    ::testing::AssertionResult evaluates(const table* t, const int32_t* number,
                                         const std::vector<double>& v, const char* set) {
        const std::unique_ptr<scan> reference(t != nullptr ? new scan(*t) : nullptr);
        return evaluates(t, reference.get(), number, v, set);
    }
    ::testing::AssertionResult evaluates(const table* t, const scan* reference,
                                         const int32_t* number, const std::vector<double>& v,
                                         const char* set) {
        constexpr size_t guard = 3;
        const auto count = static_cast<int32_t>(v.size());
        std::vector<double> x = v;
        std::vector<double> apart(v.size() + 2 * guard, frombits(sentinel));
        std::vector<double> inplace = apart;
        std::copy(v.begin(), v.end(), inplace.begin() + guard);
        double* const outs[2] = {apart.data() + guard, inplace.data() + guard};
        const int32_t returned[2] = {lib.ytablearray(x.data(), number, &count, outs[0]),
                                     lib.ytablearray(outs[1], number, &count, outs[1])};
        const auto where = [&](int layout) {
            return ::testing::AssertionFailure()
                   << (t != nullptr ? t->what : "no table") << " (nx "
                   << (t != nullptr ? t->x.size() : 0) << "), " << set << ", count " << count
                   << (layout == 1 ? ", in place" : "") << ": ";
        };
        const int32_t expected = t != nullptr && count > 0 ? count : 0;
        for (int layout = 0; layout < 2; ++layout)
            if (returned[layout] != expected)
                return where(layout) << "returned " << returned[layout];
        for (int32_t k = 0; k < count; ++k) {
            const double one = lib.ytable(&v[k], number);
            const double want = reference ? (*reference)(v[k]) : 0.0;
            for (int layout = 0; layout < 2; ++layout) {
                const double got = outs[layout][k];
                if (same_bits(got, one) && same_bits(got, want) && (reference || bits(got) == 0))
                    continue;
                return where(layout) << "element " << k << " of " << count << ", x " << v[k]
                                     << " (bits " << std::hex << bits(v[k]) << std::dec
                                     << "): " << got << ", yTable " << one << ", the scan " << want;
            }
        }
        for (int layout = 0; layout < 2; ++layout) {
            const std::vector<double>& y = layout == 0 ? apart : inplace;
            for (size_t k = 0; k < guard; ++k)
                if (bits(y[k]) != sentinel || bits(y[guard + v.size() + k]) != sentinel)
                    return where(layout) << "written outside the " << count << " results";
        }
        for (size_t k = 0; k < v.size(); ++k)
            if (bits(x[k]) != bits(v[k])) return where(0) << "the abscissae were written";
        return ::testing::AssertionSuccess();
    }

    int32_t put(const table& t) { return add(t.what, t.x, t.y); }

    // The table after the one numbered `previous`, under one of 29 names
    // used in turn, so that a long run of tables never fills the registry.
    int32_t putnext(const table& t, int32_t previous) {
        return add("t" + std::to_string(previous % 29), t.x, t.y);
    }
};

TEST_F(Arrays, EveryElementIsYTablesAndTheScansValue) {
    int32_t number = 0;
    for (const auto& [t, sets] : tablecases()) {
        number = putnext(t, number);
        ASSERT_GT(number, 0);
        const scan reference(t);
        for (const abscissae& a : sets) {
            ASSERT_TRUE(evaluates(&t, &reference, &number, a.v, a.what));
        }
    }
}

TEST_F(Arrays, ShortCountsFromAnyStart) {
    // Counts of 1 to 9 from the second element on: the tails and heads of
    // any blocked or vectorised loop, on each kind of table.
    int32_t number = 0;
    for (const auto& [t, sets] : tablecases()) {
        number = putnext(t, number);
        ASSERT_GT(number, 0);
        const scan reference(t);
        for (const abscissae& a : sets)
            for (size_t count = 1; count <= 9 && count < a.v.size(); ++count) {
                const auto from = a.v.begin() + 1;
                const std::vector<double> part(from, from + static_cast<ptrdiff_t>(count));
                ASSERT_TRUE(evaluates(&t, &reference, &number, part, a.what));
            }
    }
}

TEST_F(Arrays, CountsOfZeroOrLessWriteNothing) {
    ASSERT_EQ(add("t", {0, 1}, {0, 10}), 1);
    const double x[2] = {0.25, 0.5};
    for (const int32_t count : {0, -1, -1000, INT32_MIN})
        for (const int32_t number : {1, 0, 2, -1}) {
            double y[2] = {frombits(sentinel), -0.0};
            EXPECT_EQ(array(x, number, count, y), 0) << "count " << count;
            EXPECT_EQ(bits(y[0]), sentinel) << "count " << count << ", number " << number;
            EXPECT_EQ(bits(y[1]), bits(-0.0)) << "count " << count << ", number " << number;
            EXPECT_EQ(lib.ytablearray(x, nullptr, &count, y), 0);
            EXPECT_EQ(bits(y[0]), sentinel) << "count " << count << ", null number";
        }
}

TEST_F(Arrays, NumbersThatDenoteNoTableGiveZeros) {
    const std::vector<double> v = {0.5, -0.0, nan, inf, 2, 1e300};
    // The very first call of the library, before any table.
    EXPECT_TRUE(evaluates(nullptr, nullptr, v, "before any table"));
    const int32_t one = 1;
    EXPECT_TRUE(evaluates(nullptr, &one, v, "before any table"));

    const table a{"a", {0, 1}, {10, 20}};
    const table b{"b", {0, 1, 2, 3}, {30, 40, 30, 40}};
    ASSERT_EQ(put(a), 1);
    ASSERT_EQ(put(b), 2);
    for (const int32_t n : {0, -1, 3, 31, INT32_MIN, INT32_MAX}) {
        // A valid call first: nothing carries over.
        const int32_t two = 2;
        EXPECT_TRUE(evaluates(&b, &two, v, "a valid number"));
        EXPECT_TRUE(evaluates(nullptr, &n, v, "a number that denotes no table")) << n;
    }
    EXPECT_TRUE(evaluates(nullptr, nullptr, v, "the null number"));

    for (int k = 3; k <= 30; ++k)
        ASSERT_EQ(add("n" + std::to_string(k), {0, 1}, {0, double(k)}), k);
    const int32_t thirty = 30;
    const table last{"n30", {0, 1}, {0, 30}};
    EXPECT_TRUE(evaluates(&last, &thirty, v, "the 30th table"));
    const int32_t beyond = 31;
    EXPECT_TRUE(evaluates(nullptr, &beyond, v, "31 in a full registry"));
}

TEST_F(Arrays, ArgumentsOnlyReadAndArraysUnaligned) {
    const table t = rising("long", 100);
    ASSERT_EQ(put(t), 1);
    std::vector<double> v;
    for (int k = 0; k < 64; ++k)
        v.push_back(t.x[k] + 0.125 * k);
    const scan reference(t);

    // x, number and count in a read-only page; y elsewhere.
    readonlypage page;
    void* mem = page.data();
    ASSERT_NE(mem, nullptr);
    auto* d = static_cast<double*>(mem);
    std::copy(v.begin(), v.end(), d);
    auto* ints = reinterpret_cast<int32_t*>(d + v.size());
    ints[0] = 1;
    ints[1] = static_cast<int32_t>(v.size());
    ASSERT_TRUE(page.protect());
    std::vector<double> y(v.size());
    EXPECT_EQ(lib.ytablearray(d, ints, ints + 1, y.data()), ints[1]);
    for (size_t k = 0; k < v.size(); ++k)
        ASSERT_EQ(bits(y[k]), bits(reference(v[k]))) << "at " << v[k];

    // Abscissae and results 4 bytes off an 8-byte boundary, apart and in
    // place: the export takes the doubles wherever they lie.
    std::vector<unsigned char> bytes(8 * v.size() * 2 + 16);
    unsigned char* xs = bytes.data() + 4 + (8 - reinterpret_cast<uintptr_t>(bytes.data()) % 8);
    unsigned char* ys = xs + 8 * v.size();
    for (const bool inplace : {false, true}) {
        std::memcpy(xs, v.data(), 8 * v.size());
        unsigned char* out = inplace ? xs : ys;
        EXPECT_EQ(array(reinterpret_cast<const double*>(xs), 1, static_cast<int32_t>(v.size()),
                        reinterpret_cast<double*>(out)),
                  static_cast<int32_t>(v.size()));
        for (size_t k = 0; k < v.size(); ++k) {
            double got;
            std::memcpy(&got, out + 8 * k, 8);
            ASSERT_EQ(bits(got), bits(reference(v[k])))
                << "at " << v[k] << ", in place " << inplace;
        }
    }
}

TEST_F(Arrays, NanPayloadsAsYTableGivesThem) {
    // One NaN operand at a time, from the abscissa or from the table: the
    // result carries its payload, quiet, the same bits as yTable's on every
    // build (a 32-bit x87 return quietens a signalling NaN; a lone point's
    // ordinate is quietened in both exports alike).
    const double payload = frombits(0x7FF80000DEAD0001);
    const double negative = frombits(0xFFF0000000BEEF01); // signalling
    ASSERT_EQ(add("ordinate", {0, 1, 2, 3}, {0, payload, 2, negative}), 1);
    ASSERT_EQ(add("abscissa", {0, 1, 2}, {0, 1, 4}), 2);
    ASSERT_EQ(add("lone", {1}, {payload}), 3);
    ASSERT_EQ(add("lone signalling", {1}, {negative}), 4);
    const std::vector<double> v = {0.5, 1, 1.5, 2.5, 3, payload, negative};
    for (int32_t number = 1; number <= 4; ++number) {
        std::vector<double> y(v.size());
        ASSERT_EQ(array(v.data(), number, static_cast<int32_t>(v.size()), y.data()),
                  static_cast<int32_t>(v.size()));
        for (size_t k = 0; k < v.size(); ++k) {
            const double one = at(v[k], number);
            if (one == one) continue;
            EXPECT_EQ(bits(y[k]), bits(one)) << "table " << number << " at element " << k;
            EXPECT_NE(bits(y[k]) & 0x0008000000000000, 0u) << "quiet";
        }
    }
}

// Tables whose search the caller's modes at registration could change:
// denormals in and out of order (out of order only under DAZ), signed
// zeros, of each kind of search, and short ones whose widths are denormal.
std::vector<table> modetables() {
    const std::vector<double> inorder = {-subnormal, -tiny, -0.0, 0.0, tiny, 2 * tiny, subnormal};
    const std::vector<double> swapped = {-subnormal, subnormal, -tiny, 0.0, tiny, -tiny};
    const auto around = [](std::string what, int nx, const std::vector<double>& middle) {
        table t = rising(std::move(what), nx);
        const int at = (nx - static_cast<int>(middle.size())) / 2;
        for (int i = 0; i < nx; ++i)
            t.x[static_cast<size_t>(i)] =
                i < at ? -1.0 + i * (0.5 / at) : 0.5 + (i - at) * (0.5 / nx);
        std::copy(middle.begin(), middle.end(), t.x.begin() + at);
        return t;
    };
    return {
        {"two denormal points", {-tiny, tiny}, {0, 1}},
        {"three points", {-1, subnormal, 1}, {0, 10, 20}},
        {"x = {-1, 2^-1074, -2^-1074, 1}", {-1, tiny, -tiny, 1}, {0, 10, 20, 30}},
        around("counted, denormals in order", 12, inorder),
        around("counted, denormals out of order", 12, {subnormal, -subnormal, tiny}),
        around("guided, denormals in order", 300, inorder),
        around("guided, denormals out of order", 300, swapped),
        with(around("bisected, denormals in order", 300, inorder), "bisected, denormals in order",
             {{1, -inf}, {-2, inf}}),
        with(around("bisected, denormals out of order", 300, swapped),
             "bisected, denormals out of order", {{1, -inf}, {-2, inf}}),
    };
}

std::vector<double> modeprobes(const table& t) {
    std::vector<double> v = {0.0,  -0.0, tiny, -tiny,  subnormal, -subnormal, 2 * tiny,
                             -inf, inf,  nan,  -1e300, 1e300,     0.25,       -0.25};
    // Every knot of the denormal middle and its neighbours, every 16th
    // elsewhere.
    const auto nx = static_cast<int>(t.x.size());
    for (int i = 0; i < nx; ++i) {
        if (std::abs(i - nx / 2) > 6 && i % 16 != 0) continue;
        const double a = t.x[static_cast<size_t>(i)];
        for (const double b : {std::nextafter(a, -inf), a, std::nextafter(a, inf), a / 2})
            v.push_back(b);
    }
    std::vector<double> up = v;
    std::sort(up.begin(), up.end(), [](double a, double b) { return a < b; });
    v.insert(v.end(), up.begin(), up.end());
    v.insert(v.end(), up.rbegin(), up.rend());
    return v;
}

TEST_F(Arrays, UnderEveryModeAtRegistrationAndAtEvaluation) {
    const std::vector<table> all = modetables();
    std::vector<std::vector<double>> probes;
    std::vector<scan> references;
    for (const table& t : all) {
        probes.push_back(modeprobes(t));
        references.emplace_back(t);
    }
    for (int registered = 0; registered < mxcsr_modes; ++registered) {
        {
            const undermode during(registered);
            for (size_t k = 0; k < all.size(); ++k)
                ASSERT_EQ(put(all[k]), static_cast<int32_t>(k + 1));
        }
        for (int evaluated = 0; evaluated < mxcsr_modes; ++evaluated) {
            const undermode during(evaluated);
            for (size_t k = 0; k < all.size(); ++k) {
                const auto number = static_cast<int32_t>(k + 1);
                const auto r = evaluates(&all[k], &references[k], &number, probes[k], "probes");
                if (r) continue;
                const undermode nearest(0);
                FAIL() << r.message() << "; registered under " << mxcsr_mode_name(registered)
                       << ", evaluated under " << mxcsr_mode_name(evaluated);
            }
        }
    }
}

} // namespace
} // namespace zantrixtest
