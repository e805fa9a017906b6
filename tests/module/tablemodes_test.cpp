// A table's search is chosen while it is registered, under whatever MXCSR
// modes the caller runs with (rounding, flush-to-zero, denormals-are-zero),
// and used later under others. Whatever the two are, every evaluation must
// give what the forward scan gives under the evaluation's own modes: the
// plain reference evaluated there, bit for bit.
#include "fixture.h"
#include "fpu.h"
#include "tablevalue.h"
#include "values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace zantrixtest {
namespace {

constexpr double tiny = std::numeric_limits<double>::denorm_min(); // 2^-1074
constexpr double subnormal = 1e-310;

struct table {
    const char* what;
    std::vector<double> x, y;
};

// Rising abscissae from -1 to 1 around an interior of `middle`, with
// ordinates that make every interval give a different value.
table around(const char* what, int nx, std::vector<double> middle) {
    table t{what, {}, {}};
    const int side = (nx - static_cast<int>(middle.size())) / 2;
    t.x.push_back(-1e3);
    for (int i = 1; i < side; ++i)
        t.x.push_back(-1.0 + static_cast<double>(i) / side * 0.5);
    t.x.insert(t.x.end(), middle.begin(), middle.end());
    while (static_cast<int>(t.x.size()) < nx - 1)
        t.x.push_back(0.5 + static_cast<double>(t.x.size()) / nx * 0.5);
    t.x.push_back(1e3);
    for (size_t i = 0; i < t.x.size(); ++i)
        t.y.push_back(10.0 * static_cast<double>(i) + std::sin(static_cast<double>(i)));
    return t;
}

// The same with other values at the ends of the interior, x(2) and
// x(nx-1), and at the two ends, x(1) and x(nx).
table ends(table t, double first, double second, double lastbutone, double last) {
    const size_t nx = t.x.size();
    t.x[0] = first;
    t.x[1] = second;
    t.x[nx - 2] = lastbutone;
    t.x[nx - 1] = last;
    return t;
}

// Tables whose interior is out of order only among denormals, which
// compare as zero under DAZ, for each kind of search an ordered table of
// that shape would get; tables ordered only because -0 and +0 are equal;
// and ordered tables with denormals, which every mode must leave ordered.
std::vector<table> tables() {
    const std::vector<double> swapped = {-subnormal, subnormal, -tiny, 0.0, tiny, -tiny};
    std::vector<table> t;
    t.push_back({"x = {-1, 2^-1074, -2^-1074, 1}", {-1, tiny, -tiny, 1}, {0, 10, 20, 30}});
    t.push_back(around("counted, denormals out of order", 12, {subnormal, -subnormal, tiny}));
    t.push_back(around("guided, denormals out of order", 200, swapped));
    t.push_back(ends(around("guided, infinite ends, denormals out of order", 200, swapped), -inf,
                     -0.99, 0.99, inf));
    t.push_back(
        ends(around("bisection (infinite interior ends), denormals out of order", 200, swapped),
             -2e3, -inf, inf, 2e3));
    t.push_back(around("counted, signed zeros", 9, {0.0, -0.0, 0.0, -0.0}));
    t.push_back(around("guided, signed zeros and denormals in order", 300,
                       {-subnormal, -tiny, -0.0, 0.0, -0.0, tiny, subnormal}));
    t.push_back({"denormals in order, two interior values", {-1, -tiny, tiny, 1}, {1, 2, 3, 4}});

    // Short and long tables drawn from a pool of denormals, zeros and
    // normal values, mostly sorted (by value, so denormals among zeros
    // keep their order), some with one neighbouring pair swapped.
    static const double pool[] = {-1,       -subnormal, -2 * tiny, -tiny, -0.0, 0.0, tiny,
                                  2 * tiny, subnormal,  1e-300,    1,     0.5,  -0.5};
    std::mt19937_64 rng(1214);
    for (int k = 0; k < 24; ++k) {
        const int nx = k < 16 ? 3 + k : 40 + 20 * k;
        table r{"drawn", {}, {}};
        for (int i = 0; i < nx; ++i) {
            r.x.push_back(pool[std::uniform_int_distribution<int>(0, 12)(rng)]);
            r.y.push_back(std::uniform_real_distribution<double>(-5, 5)(rng));
        }
        std::stable_sort(r.x.begin(), r.x.end(), [](double a, double b) { return a < b; });
        if (k % 3 == 1) std::swap(r.x[1 + k % (nx - 2)], r.x[std::min(2 + k % (nx - 2), nx - 2)]);
        t.push_back(r);
    }
    return t;
}

// Abscissae around zero, on and beside every abscissa of the table, and
// the special values.
std::vector<double> probes(const table& t) {
    std::vector<double> v = {0.0,  -0.0, tiny, -tiny,  subnormal, -subnormal, 2 * tiny,
                             -inf, inf,  nan,  -1e300, 1e300,     0.25,       -0.25};
    const size_t stride = t.x.size() / 100 + 1;
    for (size_t i = 0; i < t.x.size(); i += stride) {
        const double a = t.x[i];
        for (const double b : {a, std::nextafter(a, -inf), std::nextafter(a, inf), a / 2})
            v.push_back(b);
    }
    for (const double a : t.x) // every denormal and zero, wherever it lies
        if (std::fpclassify(a) == FP_SUBNORMAL || a == 0) v.push_back(a);
    return v;
}

class TableModes : public RegistryTest {};

TEST_F(TableModes, TheCallersModesAtRegistrationChangeNoResult) {
    for (const table& t : tables()) {
        const auto nx = static_cast<int32_t>(t.x.size());
        const std::vector<double> v = probes(t);
        const auto rows = static_cast<int32_t>(v.size());
        std::vector<double> negated;
        for (const double d : t.y)
            negated.push_back(-d);
        // The probes as one vector three ways: as they come, ascending and
        // descending, so that the sweep keeps intervals under every mode.
        const std::vector<double> up = [&] {
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return a < b; });
            return sorted;
        }();
        const std::vector<double> down(up.rbegin(), up.rend());
        for (int registered = 0; registered < mxcsr_modes; ++registered) {
            clear_registry();
            {
                // One column for yTable's path, two (the second negated)
                // for tablecalc's loop over several columns.
                const undermode during(registered);
                ASSERT_EQ(register_column("one", t.x, t.y), 1);
                ASSERT_EQ(register_columns("two", t.x, {t.y, negated}), 2);
            }
            const int32_t one = 1;
            const int32_t two = 2;
            for (int evaluated = 0; evaluated < mxcsr_modes; ++evaluated) {
                const undermode during(evaluated);
                std::vector<double> out(v.size() * 2);
                tablecalc(vectorview{v.data(), {{rows, 8}}},
                          outputview{out.data(), {{rows, 8}, {2, rows * 8}}}, nullptr, &two);
                for (const std::vector<double>* swept : {&v, &up, &down}) {
                    std::vector<double> res(swept->size());
                    tablearray(vectorview{swept->data(), {{rows, 8}}},
                               outputview{res.data(), {{rows, 8}, {1, 8}}}, &one);
                    for (int32_t r = 0; r < rows; ++r) {
                        const double w = (*swept)[r];
                        if (same_bits(res[r], reference_value(t.x.data(), t.y.data(), nx, 0, w)))
                            continue;
                        const undermode nearest(0);
                        FAIL() << t.what << " (nx " << nx << "), registered under "
                               << mxcsr_mode_name(registered) << ", evaluated under "
                               << mxcsr_mode_name(evaluated) << ", v " << w << ": swept " << res[r];
                    }
                }
                for (int32_t r = 0; r < rows; ++r) {
                    const double want = reference_value(t.x.data(), t.y.data(), nx, 0, v[r]);
                    const double wantneg = reference_value(t.x.data(), negated.data(), nx, 0, v[r]);
                    const double got = tablevalue(&v[r], &one);
                    if (same_bits(got, want) && same_bits(out[r], want) &&
                        same_bits(out[rows + r], wantneg))
                        continue;
                    const undermode nearest(0);
                    FAIL() << t.what << " (nx " << nx << "), registered under "
                           << mxcsr_mode_name(registered) << ", evaluated under "
                           << mxcsr_mode_name(evaluated) << ", v " << v[r] << ": yTable's path "
                           << got << ", tablecalc " << out[r] << " and " << out[rows + r]
                           << ", the scan " << want << " and " << wantneg;
                }
            }
        }
    }
}

TEST_F(TableModes, DenormalsOutOfOrderUnderDazGiveTheScansInterval) {
    // DAZ during registration, clear during evaluation: the scan takes the
    // first interval (0 < 2^-1074), so the value is 10, not 15.
    if (!have_x87) GTEST_SKIP() << "no MXCSR";
    {
        const undermode daz(8);
        ASSERT_EQ(register_column("example", {-1, tiny, -tiny, 1}, {0, 10, 20, 30}), 1);
    }
    const double v = 0.0;
    const int32_t number = 1;
    EXPECT_EQ(tablevalue(&v, &number), 10.0);
    EXPECT_EQ(tableregistry[0].search, searchkind::scan);
}

TEST_F(TableModes, RegistrationLeavesTheCallersMxcsrAsItFoundIt) {
    if (!have_x87) GTEST_SKIP() << "no MXCSR";
    // Every mode, with invalid-operation and zero-divide unmasked: the
    // order check compares NaN and the guide divides, and neither may trap
    // or leave a flag behind.
    const uint32_t saved = get_mxcsr();
    std::vector<double> x = {0, 1, 2, 3, 4, nan, 6, 7, 8, 9};
    std::vector<double> longer(300);
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] = static_cast<double>(i) / 7;
    for (int k = 0; k < mxcsr_modes; ++k) {
        const uint32_t caller = (saved & ~(mxcsr_mode_bits | 0x3Fu | 0x280u)) | mxcsr_mode(k);
        set_mxcsr(caller);
        register_column("nan", x, x);
        register_column("long", longer, longer);
        const uint32_t after = get_mxcsr();
        set_mxcsr(saved);
        EXPECT_EQ(after, caller) << mxcsr_mode_name(k);
    }
}

} // namespace
} // namespace zantrixtest
