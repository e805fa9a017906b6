// NaN results case by case: intervals where NaNs of distinct payloads meet
// (from the abscissa, the table's abscissae and its ordinates), zero-width
// intervals and operations without a value, each with the one bit pattern
// that zantrix.h's NaN rule gives. Where two NaNs meet in an operation, the
// one that must come out has the smaller significand, so that keeping the
// larger (the x87's way) fails, and so does swapping the operands of the
// sum or the product.
//
// Each case's table is also grown to tables of every kind of search, its
// interval kept as the one its abscissa falls in (nangrown), and evaluated
// with arrays in the orders that take each way through an array (nanorders),
// and, beside a plain column, through the evaluation of several columns
// (nancolumnsfault).
#pragma once

#include "reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zantrixtest {

namespace nanbits {
constexpr uint64_t qa = 0x7FF8000000000001;   // quiet, payload 1
constexpr uint64_t qb = 0x7FF8000000000002;   // quiet, payload 2
constexpr uint64_t nqc = 0xFFF8000000000003;  // quiet, negative, payload 3
constexpr uint64_t sa = 0x7FF0000000000001;   // signalling, payload 1: qa once quiet
constexpr uint64_t nsd = 0xFFF0000000000005;  // signalling, negative, payload 5
constexpr uint64_t nqd = 0xFFF8000000000005;  // nsd once quiet
constexpr uint64_t dflt = default_nan;        // an operation without a value
constexpr uint64_t pinf = 0x7FF0000000000000; // +inf
constexpr uint64_t ninf = 0xFFF0000000000000; // -inf
} // namespace nanbits

struct nancase {
    const char* what;
    std::vector<double> x, y;
    uint64_t v;    // the abscissa's bits
    uint64_t want; // the result's bits
};

inline std::vector<nancase> nancases() {
    using namespace nanbits;
    constexpr double A = std::bit_cast<double>(qa);
    constexpr double B = std::bit_cast<double>(qb);
    constexpr double C = std::bit_cast<double>(nqc);
    constexpr double SA = std::bit_cast<double>(sa);
    constexpr double SD = std::bit_cast<double>(nsd);
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto b = [](double d) { return std::bit_cast<uint64_t>(d); };
    return {
        // Found differing between yTable and yTableArray on released builds,
        // as found and with the payloads arranged to tell the rules apart.
        {"NaN abscissa against NaN y(i-1), as found", {0, 1}, {A, 0}, qb, qb},
        {"NaN abscissa against NaN y(i-1) (sum)", {0, 1}, {B, 0}, qa, qa},
        {"zero-width interval at its abscissa, NaN y(i-1)", {0, 0}, {A, 1}, b(0), dflt},
        {"zero-width last interval at its abscissa, NaN y(i-1)", {0, 1, 1}, {0, A, 5}, b(1), dflt},
        // One NaN: its own bits, made quiet.
        {"NaN abscissa", {0, 1}, {0, 10}, qb, qb},
        {"negative NaN abscissa", {0, 1}, {0, 10}, nqc, nqc},
        {"signalling abscissa", {0, 1}, {0, 10}, sa, qa},
        {"negative signalling abscissa", {0, 1}, {0, 10}, nsd, nqd},
        {"NaN y(i-1)", {0, 1}, {B, 10}, b(0.5), qb},
        {"NaN y(i)", {0, 1}, {0, B}, b(0.5), qb},
        {"negative NaN y(i-1)", {0, 1}, {C, 1}, b(0.25), nqc},
        {"signalling y(i)", {0, 1}, {0, SD}, b(0.5), nqd},
        {"NaN x(i-1)", {B, 1}, {0, 10}, b(0.5), qb},
        {"NaN x(i)", {0, B}, {0, 10}, b(0.5), qb},
        {"NaN inside the table's abscissae, passed over", {0, A, 2}, {1, 2, 3}, b(0.5), qa},
        {"NaN y(i) of the first of two intervals", {0, 1, 2}, {1, B, 3}, b(0), qb},
        {"NaN y(i-1) of the second of two intervals", {0, 1, 2}, {1, B, 3}, b(1), qb},
        // Two NaNs in one operation: the first operand's.
        {"NaN abscissa against NaN x(i-1) (difference)", {B, 1}, {0, 10}, qa, qa},
        {"signalling abscissa against quiet x(i-1) (difference)", {B, 1}, {0, 10}, sa, qa},
        {"NaN abscissa against NaN x(i) (quotient)", {0, B}, {0, 10}, qa, qa},
        {"NaN x(i-1) against NaN x(i) (quotient)", {A, B}, {0, 10}, b(0.5), qa},
        {"NaN abscissa against NaN y(i) (product)", {0, 1}, {0, B}, qa, qa},
        {"NaN x(i) against NaN y(i-1) (product, sum)", {0, A}, {B, 0}, b(0.5), qa},
        {"NaN ordinates: y(i)'s (difference, sum)", {0, 1}, {B, A}, b(0.5), qa},
        {"NaN ordinates and abscissa: the abscissa's", {0, 1}, {B, C}, qa, qa},
        {"signalling y(i) against quiet y(i-1)", {0, 1}, {B, SA}, b(0.5), qa},
        {"NaN abscissa inside a table with a NaN abscissa", {0, B, 2}, {1, 2, 3}, qa, qa},
        // An infinity twice in a row: a NaN difference from no NaN point.
        {"NaN abscissa against inf - inf in x (quotient)", {inf, inf}, {0, 10}, qa, qa},
        {"NaN abscissa against inf - inf in y (product)", {0, 1}, {inf, inf}, qa, qa},
        {"inf - inf in y at t = 0.5", {0, 1}, {-inf, -inf}, b(0.5), dflt},
        // Operations without a value give the default NaN, and pass it on
        // like any first operand.
        {"zero-width interval at its abscissa", {1, 1}, {5, 7}, b(1), dflt},
        {"zero-width interval, equal ordinates", {1, 1}, {5, 5}, b(2), dflt},
        {"zero-width interval above it", {1, 1}, {5, 7}, b(2), pinf},
        {"zero-width interval below it", {1, 1}, {5, 7}, b(0), ninf},
        {"zero-width first interval, equal ordinates", {1, 1, 3}, {5, 5, 9}, b(0), dflt},
        {"zero-width last interval at its abscissa", {0, 1, 1}, {0, 5, 5}, b(1), dflt},
        {"zero-width last interval, NaN y(i)", {0, 1, 1}, {0, 5, A}, b(2), qa},
        {"0 / 0 against NaN y(i) (product)", {1, 1}, {0, A}, b(1), dflt},
        {"inf - inf against NaN x(i) (quotient)", {inf, A}, {0, 10}, b(inf), dflt},
        {"inf / inf", {-inf, 0}, {1, 2}, b(-3), dflt},
        {"inf - inf in the abscissa's difference", {-inf, 0}, {1, 2}, b(-inf), dflt},
        {"infinite y(i-1): inf - inf", {0, 1}, {inf, 10}, b(0.5), dflt},
        {"infinite y(i) at t = 0: 0 * inf", {0, 1}, {10, inf}, b(0), dflt},
        // Fewer than two points: no arithmetic.
        {"one point, signalling", {1}, {SD}, b(5), nqd},
        {"one point, NaN, at a NaN abscissa", {1}, {A}, qb, qa},
        {"one point, -0.0, at a NaN abscissa", {1}, {-0.0}, qa, b(-0.0)},
        {"no points, at a NaN abscissa", {}, {}, qa, 0},
    };
}

// The kinds of table a case is grown to.
enum class nanshape { counted, guided, bisected, scanned };

struct nangrowth {
    const char* what;
    nanshape shape;
    int32_t nx;
};

inline constexpr nangrowth nangrowths[] = {
    {"counted, 5 points", nanshape::counted, 5},
    {"counted, 18 points", nanshape::counted, 18},
    {"guided, 300 points", nanshape::guided, 300},
    {"bisected, 300 points", nanshape::bisected, 300},
    {"scanned, 40 points", nanshape::scanned, 40},
};

struct nantable {
    std::string what;
    std::vector<double> x, y;
};

// The case's table grown to g.nx points, with the case's abscissa still on
// the case's interval: points below the table when that is the last
// interval, above it when it is the first. Empty when neither keeps it
// (the case's abscissae that become interior must be numbers, and the
// abscissa must stay on its interval). A bisected table has an
// infinite added abscissa next to the table's own, which the guide refuses;
// a scanned one a NaN among the added points.
inline nantable nangrown(const nancase& c, const nangrowth& g) {
    const auto nx = static_cast<int32_t>(c.x.size());
    if (nx < 2) return {};
    const double v = std::bit_cast<double>(c.v);
    const int32_t i = reference_interval(c.x.data(), nx, v);
    const int32_t added = g.nx - nx;
    const double hole = std::bit_cast<double>(uint64_t{0x7FF8000000000777});
    const double inf = std::numeric_limits<double>::infinity();
    for (const bool below : {true, false}) {
        if (below ? i != nx : i != 2) continue;
        // The case's abscissae that the added points make interior: all
        // but the last, or all but the first; numbers, so that only the
        // added points decide the kind of search.
        bool numbers = true;
        for (int32_t k = below ? 0 : 1; k < (below ? nx - 1 : nx); ++k)
            numbers = numbers && std::isfinite(c.x[static_cast<size_t>(k)]);
        if (!numbers) continue;
        const double edge = below ? c.x.front() : c.x.back();
        std::vector<double> ax, ay;
        for (int32_t k = 1; k <= added; ++k) {
            ax.push_back(below ? edge - 0.5 * (added + 1 - k) : edge + 0.5 * k);
            ay.push_back(std::sin(k + 1.0) * 8);
        }
        if (g.shape == nanshape::bisected) {
            if (below)
                ax[1] = -inf;
            else
                ax[static_cast<size_t>(added - 2)] = inf;
        }
        if (g.shape == nanshape::scanned) ax[static_cast<size_t>(added / 2)] = hole;
        nantable t{std::string(c.what) + ", " + g.what, c.x, c.y};
        t.x.insert(below ? t.x.begin() : t.x.end(), ax.begin(), ax.end());
        t.y.insert(below ? t.y.begin() : t.y.end(), ay.begin(), ay.end());
        const int32_t want = below ? g.nx : 2;
        if (reference_interval(t.x.data(), g.nx, v) == want) return t;
    }
    return {};
}

// Abscissae that take every way through an array, each holding the
// case's abscissa many times: alone, 37 times over (whole blocks in one
// interval), ascending and descending runs over the table with it 20
// times in its place, and the same shuffled (searched, four at a time).
// A NaN abscissa, which has no place in a run, stands in its middle.
struct nanorder {
    const char* what;
    std::vector<double> v;
};

inline std::vector<nanorder> nanorders(const nantable& t, double v) {
    std::vector<double> knots;
    for (size_t k = 0; k < t.x.size(); ++k)
        if (std::isfinite(t.x[k])) knots.push_back(t.x[k]);
    std::sort(knots.begin(), knots.end());
    std::vector<double> up;
    for (size_t k = 0; k < knots.size(); ++k) {
        up.push_back(knots[k]);
        if (k + 1 < knots.size()) up.push_back(0.5 * knots[k] + 0.5 * knots[k + 1]);
    }
    if (!knots.empty()) up.push_back(knots.back() + 1), up.insert(up.begin(), knots.front() - 1);
    if (v == v) {
        up.insert(up.end(), 20, v);
        std::sort(up.begin(), up.end());
    } else {
        up.insert(up.begin() + static_cast<std::ptrdiff_t>(up.size() / 2), 20, v);
    }
    std::vector<double> down(up.rbegin(), up.rend());
    std::vector<double> shuffled = up;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(t.x.size() * 13 + 1));
    return {{"alone", {v}},
            {"37 times", std::vector<double>(37, v)},
            {"ascending", up},
            {"descending", down},
            {"shuffled", shuffled}};
}

inline std::string hexbits(uint64_t b) {
    std::ostringstream s;
    s << std::hex << b;
    return s.str();
}

// A column of finite ordinates to stand beside a case's in a table of
// several columns: its NaN results come from the abscissae alone.
inline std::vector<double> plaincolumn(size_t n) {
    std::vector<double> c(n);
    for (size_t k = 0; k < n; ++k)
        c[k] = 1.5 * static_cast<double>(k) - 2;
    return c;
}

// A case's table with a plain column beside its own, first and then
// second: the first is the column an evaluation in place writes over the
// abscissae.
struct nancolumns {
    std::vector<std::vector<double>> y;
    size_t own; // the case's column
};

inline std::vector<nancolumns> nancolumnsets(const nantable& t) {
    const std::vector<double> plain = plaincolumn(t.y.size());
    return {{{t.y, plain}, 0}, {{plain, t.y}, 1}};
}

// What is wrong with one column's evaluation of table t at every abscissa
// of every order, or "" when nothing is: each abscissa alone, and the whole
// order as an array, apart and in place, must give the oracle's bits, and
// the case's abscissa v the case's bits. single(x) evaluates one abscissa;
// array(in, rows, out) an array into out (which may be in) and returns
// its count; `names` name the three ways in a fault.
template <class Single, class Array>
std::string nanwaysfault(const nantable& t, uint64_t v, uint64_t want,
                         const char* const (&names)[3], Single single, Array array) {
    const auto nx = static_cast<int32_t>(t.x.size());
    for (const auto& [order, abscissae] : nanorders(t, std::bit_cast<double>(v))) {
        const auto count = static_cast<int32_t>(abscissae.size());
        std::vector<double> apart(abscissae.size());
        std::vector<double> inplace = abscissae;
        const std::string where = t.what + ", " + order;
        if (array(abscissae.data(), count, apart.data()) != count ||
            array(inplace.data(), count, inplace.data()) != count)
            return where + ": the count";
        for (size_t k = 0; k < abscissae.size(); ++k) {
            const double a = abscissae[k];
            const uint64_t expected =
                bits(a) == v ? want : bits(reference_value(t.x.data(), t.y.data(), nx, 0, a));
            const uint64_t got[3] = {bits(single(a)), bits(apart[k]), bits(inplace[k])};
            for (int way = 0; way < 3; ++way)
                if (got[way] != expected)
                    return where + ", element " + std::to_string(k) + " (x " + hexbits(bits(a)) +
                           "): " + names[way] + " gives " + hexbits(got[way]) + ", not " +
                           hexbits(expected);
        }
    }
    return "";
}

// What is wrong with an evaluation of every column of a table (t's
// abscissae, the columns c) at every abscissa of every order, apart and in
// place, or "" when nothing is: each element must have the oracle's bits
// for its column, and the case's column at the case's abscissa v the
// case's bits. columns(in, rows, cols, out) evaluates the table into the
// column-major output and returns its count (yTableColumns, tablecolumns).
template <class Columns>
std::string nancolumnsfault(const nantable& t, const nancolumns& c, uint64_t v, uint64_t want,
                            Columns columns) {
    const auto nx = static_cast<int32_t>(t.x.size());
    const size_t cols = c.y.size();
    for (const auto& [order, abscissae] : nanorders(t, std::bit_cast<double>(v))) {
        const size_t rows = abscissae.size();
        const auto count = static_cast<int32_t>(rows);
        std::vector<double> apart(rows * cols);
        std::vector<double> inplace = apart;
        std::copy(abscissae.begin(), abscissae.end(), inplace.begin());
        const std::string where = t.what + ", " + order + ", the case's column " +
                                  std::to_string(c.own + 1) + " of " + std::to_string(cols);
        if (columns(abscissae.data(), count, static_cast<int32_t>(cols), apart.data()) != count ||
            columns(inplace.data(), count, static_cast<int32_t>(cols), inplace.data()) != count)
            return where + ": the count";
        for (size_t j = 0; j < cols; ++j)
            for (size_t k = 0; k < rows; ++k) {
                const double a = abscissae[k];
                const uint64_t expected =
                    j == c.own && bits(a) == v
                        ? want
                        : bits(reference_value(t.x.data(), c.y[j].data(), nx, 0, a));
                for (const auto* out : {&apart, &inplace}) {
                    const uint64_t got = bits((*out)[j * rows + k]);
                    if (got != expected)
                        return where + ", column " + std::to_string(j + 1) + ", element " +
                               std::to_string(k) + " (x " + hexbits(bits(a)) + ")" +
                               (out == &inplace ? " in place" : "") + ": " + hexbits(got) +
                               ", not " + hexbits(expected);
                }
            }
    }
    return "";
}

} // namespace zantrixtest
