// A vector of abscissae evaluated in one call must give, element for
// element, what the forward scan and the exact lerp give: whether the sweep
// keeps the interval from one abscissa to the next (ascending and
// descending runs, dense or sparse over the table, runs that end inside a
// block), searches several in lockstep (any other order), or meets NaN, the
// ends and the table's own abscissae.
#include "fixture.h"
#include "values.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace zantrixtest {
namespace {

struct shape {
    const char* what;
    std::vector<double> x;
};

// A table of every kind of search: counted, guided in the record and in a
// block of its own (where searches ask ahead for their lines: random
// blocks, and runs several intervals an abscissa apart, as the sparse runs
// and the knots of 20,000 points are), bisection, one interval, and the
// scan.
std::vector<shape> shapes() {
    std::mt19937_64 rng(18);
    std::vector<shape> s;
    for (const int n : {2, 3, 4, 5, 9, 18, 19, 40, 300, 2500, 20000})
        s.push_back({"rising", rising(n, rng)});
    auto dup = rising(200, rng);
    for (size_t i = 10; i < 190; i += 7)
        dup[i + 1] = dup[i]; // equal neighbours: the later point wins
    s.push_back({"duplicates", dup});
    // Equal neighbours in a table whose guide has a block of its own, where
    // searches ask ahead for the lines they will read.
    auto longdup = rising(5000, rng);
    for (size_t i = 10; i + 1 < longdup.size(); i += 7)
        longdup[i + 1] = longdup[i];
    s.push_back({"long, duplicates", longdup});
    auto ends = rising(150, rng);
    ends.front() = -inf, ends.back() = inf; // the guide refuses: bisection
    s.push_back({"infinite ends", ends});
    auto unordered = rising(60, rng);
    std::swap(unordered[20], unordered[40]);
    s.push_back({"unordered", unordered});
    auto holed = rising(50, rng);
    holed[25] = nan;
    s.push_back({"NaN inside", holed});
    auto bunched = rising(400, rng);
    for (size_t i = 1; i < 300; ++i)
        bunched[i] = bunched[0] + 1e-9 * static_cast<double>(i); // most in one bucket
    s.push_back({"bunched", bunched});
    return s;
}

// Abscissae over and beyond the table in the orders a host sends them.
std::vector<std::pair<const char*, std::vector<double>>> orders(const std::vector<double>& x,
                                                                std::mt19937_64& rng) {
    std::vector<double> finite;
    for (const double v : x)
        if (std::isfinite(v)) finite.push_back(v);
    const double lo = finite.front() - 3;
    const double hi = finite.back() + 3;
    std::uniform_real_distribution<double> over(lo, hi);
    // Long tables get a sample: the oracle scans the whole table each time.
    const auto draw = [&](size_t n) {
        std::vector<double> v(std::min<size_t>(n, 1500));
        for (double& d : v)
            d = over(rng);
        return v;
    };
    // Dense: many abscissae per interval; sparse: several intervals apart.
    auto dense = draw(x.size() * 6 + 37);
    std::sort(dense.begin(), dense.end());
    auto sparse = draw(x.size() / 3 + 21);
    std::sort(sparse.begin(), sparse.end());
    // The knots, their neighbours on both sides, and the special values,
    // in ascending order (NaN and the infinities among them).
    std::vector<double> knots;
    const size_t stride = x.size() / 400 + 1;
    for (size_t i = 0; i < x.size(); i += stride)
        for (const double d : {std::nextafter(x[i], -inf), x[i], std::nextafter(x[i], inf)})
            knots.push_back(d);
    std::sort(knots.begin(), knots.end(), [](double a, double b) { return a < b; });
    auto special = knots;
    for (const double d : {-inf, -1e300, -0.0, 0.0, 1e300, inf})
        special.push_back(d);
    std::sort(special.begin(), special.end(), [](double a, double b) { return a < b; });
    special.insert(special.begin() + static_cast<std::ptrdiff_t>(special.size() / 2), nan);
    // Runs of every length up and down, so that turns fall anywhere in a
    // block; and a run that jumps far at each block's start.
    std::vector<double> sawtooth;
    for (int run = 1; sawtooth.size() < std::min<size_t>(3 * x.size() + 100, 1500);
         run = run % 41 + 3) {
        auto part = draw(static_cast<size_t>(run));
        std::sort(part.begin(), part.end());
        if (run % 2 == 0) std::reverse(part.begin(), part.end());
        sawtooth.insert(sawtooth.end(), part.begin(), part.end());
    }
    auto descending = dense;
    std::reverse(descending.begin(), descending.end());
    auto sparsedown = sparse;
    std::reverse(sparsedown.begin(), sparsedown.end());
    auto knotsdown = special;
    std::reverse(knotsdown.begin(), knotsdown.end());
    return {{"random", draw(x.size() * 3 + 19)}, {"ascending, dense", dense},
            {"ascending, sparse", sparse},       {"descending, dense", descending},
            {"descending, sparse", sparsedown},  {"knots ascending", special},
            {"knots descending", knotsdown},     {"runs up and down", sawtooth}};
}

class TableSweep : public RegistryTest {};

TEST_F(TableSweep, EveryOrderGivesTheScansIntervalAndTheExactLerp) {
    std::mt19937_64 rng(1818);
    for (const shape& s : shapes()) {
        const auto nx = static_cast<int32_t>(s.x.size());
        std::vector<double> y(s.x.size());
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = std::sin(static_cast<double>(i)) * static_cast<double>(i + 1);
        clear_registry();
        ASSERT_EQ(register_column("t", s.x, y), 1);
        const int32_t one = 1;
        for (const auto& [order, v] : orders(s.x, rng)) {
            const auto rows = static_cast<int32_t>(v.size());
            std::vector<double> out(v.size());
            ASSERT_EQ(tablearray(vectorview{v.data(), {{rows, 8}}},
                                 outputview{out.data(), {{rows, 8}, {1, 8}}}, &one),
                      rows);
            std::vector<double> inplace = v;
            tablearray(vectorview{inplace.data(), {{rows, 8}}},
                       outputview{inplace.data(), {{rows, 8}, {1, 8}}}, &one);
            for (int32_t k = 0; k < rows; ++k) {
                const double want = reference_value(s.x.data(), y.data(), nx, 0, v[k]);
                ASSERT_TRUE(same_bits(out[k], want) && same_bits(inplace[k], want))
                    << s.what << " (nx " << nx << "), " << order << ", row " << k << ", v " << v[k]
                    << ": got " << out[k] << " (in place " << inplace[k] << "), the scan " << want;
            }
        }
    }
}

TEST_F(TableSweep, AnOutputThatOverlapsTheAbscissaeOtherwiseIsEvaluatedRowByRow) {
    // Output one row ahead of the abscissae: each row reads the result the
    // row before wrote, as the rule's row order has it.
    ASSERT_EQ(register_column("t", {0, 1, 2, 3}, {0, 10, 20, 30}), 1);
    std::vector<double> buffer = {0.5, 0, 0, 0, 0, 0};
    const int32_t one = 1;
    tablecalc(vectorview{buffer.data(), {{5, 8}}}, outputview{buffer.data() + 1, {{5, 8}, {1, 8}}},
              nullptr, &one);
    EXPECT_EQ(buffer, (std::vector<double>{0.5, 5, 50, 500, 5000, 50000}));
}

TEST_F(TableSweep, ATableOfNoColumnsGivesZeroInTheFirstColumnOnly) {
    // yTable gives 0.0 on such a table, so yTableArray's one column holds
    // +0.0; an output column beyond the first lies beyond the table.
    ASSERT_EQ(register_columns("none", {0, 1, 2}, {}), 1);
    const int32_t one = 1;
    const double v[3] = {0.5, -4, 9};
    std::vector<double> out(6, 7.0);
    EXPECT_EQ(tablearray(vectorview{v, {{3, 8}}}, outputview{out.data(), {{3, 8}, {2, 24}}}, &one),
              3);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 7, 7, 7}));
    EXPECT_FALSE(std::signbit(out[0]));
}

} // namespace
} // namespace zantrixtest
