#include "tablelerp.h"

#include "arrayview.h"
#include "tablequiet.h"

#include <cstdint>
#include <cstring>

namespace zantrix {

namespace {

constexpr uint64_t defaultnan = 0xFFF8000000000000; // quiet, sign set, no payload

// One operation by the rule: the first operand if it is NaN, else the
// second if it is, made quiet; else the operation itself, under the
// caller's modes like the arithmetic it stands in for, whose NaN (an
// operation without a value) becomes the default NaN whatever the
// hardware's.
template <class Op> double ruled(double a, double b, Op op) {
    if (nanbits(a)) return quieted(a);
    if (nanbits(b)) return quieted(b);
    const double r = op(a, b);
    if (!nanbits(r)) return r;
    double d;
    std::memcpy(&d, &defaultnan, sizeof d);
    return d;
}

} // namespace

double nanlerp(const double* x, const double* column, size_t hi, double v) {
    const double x0 = x[hi - 1];
    const double x1 = x[hi];
    const double y0 = column[hi - 1];
    const double y1 = column[hi];
    const double d1 = ruled(v, x0, [](double a, double b) { return a - b; });
    const double d2 = ruled(x1, x0, [](double a, double b) { return a - b; });
    const double t = ruled(d1, d2, [](double a, double b) { return a / b; });
    const double dy = ruled(y1, y0, [](double a, double b) { return a - b; });
    const double p = ruled(t, dy, [](double a, double b) { return a * b; });
    return ruled(p, y0, [](double a, double b) { return a + b; });
}

} // namespace zantrix
