// A deliberately plain evaluator that follows the interpolation rule word
// for word: forward scan from index 2, strict ordered comparison, then
// y(i-1) + t * (y(i) - y(i-1)) with t = (v - x(i-1)) / (x(i) - x(i-1)),
// and the NaN rule of zantrix.h worked out operand by operand, so that
// every result, NaN or not, has exactly one right bit pattern.
// Indices below are 1-based to read like the rule.
#pragma once

#include <cstdint>
#include <cstring>

namespace zantrixtest {

inline uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline double frombits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The NaN an operation on two numbers gives when it has no value (0 / 0,
// inf / inf, 0 * inf, inf - inf): quiet, no payload, sign bit set.
inline constexpr uint64_t default_nan = 0xFFF8000000000000;

// NaN by its bits: all exponent bits set and a significand that is not 0.
inline bool is_nan(double v) {
    return (bits(v) & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000;
}

// A NaN made quiet: the quiet bit set, sign and payload kept.
inline double quiet(double v) {
    return is_nan(v) ? frombits(bits(v) | 0x0008000000000000) : v;
}

// One operation of the formula by the rule: a NaN first operand comes
// out (quiet), else a NaN second operand, else the operation's result,
// the default NaN if that is NaN.
inline double reference_op(double a, char op, double b) {
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    const double r = op == '-' ? a - b : op == '/' ? a / b : op == '*' ? a * b : a + b;
    return is_nan(r) ? frombits(default_nan) : r;
}

// The 1-based upper index i of the interval of v.
inline int32_t reference_interval(const double* x, int32_t nx, double v) {
    if (nx < 3) return 2;
    for (int32_t i = 2; i <= nx - 1; ++i)
        if (v < x[i - 1]) return i;
    return nx;
}

// The rule's formula on the interval from point i-1 to point i (1-based)
// of a column: y(i-1) + t * (y(i) - y(i-1)), t = (v - x(i-1)) / (x(i) -
// x(i-1)), one rounding per operation in the header's order (d1 = v -
// x(i-1), d2 = x(i) - x(i-1), t = d1 / d2, dy = y(i) - y(i-1), p = t * dy,
// p + y(i-1)), each operation's NaN by the rule.
inline double reference_lerp(const double* x, const double* col, int32_t i, double v) {
    const double d1 = reference_op(v, '-', x[i - 2]);
    const double d2 = reference_op(x[i - 1], '-', x[i - 2]);
    const double t = reference_op(d1, '/', d2);
    const double dy = reference_op(col[i - 1], '-', col[i - 2]);
    const double p = reference_op(t, '*', dy);
    return reference_op(p, '+', col[i - 2]);
}

// Column j (0-based) of a column-major nx-by-ny matrix y, at v. Tables of
// fewer than two points: no points give +0.0, one point its ordinate
// (a signalling NaN made quiet).
inline double reference_value(const double* x, const double* y, int32_t nx, int32_t j, double v) {
    const double* col = y + int64_t{j} * nx;
    if (nx == 0) return 0.0;
    if (nx == 1) return quiet(col[0]);
    return reference_lerp(x, col, reference_interval(x, nx, v), v);
}

// Equal as results: the same bits, NaN payload, quiet bit and sign
// included, as the library promises for every result.
inline bool same_bits(double a, double b) {
    return bits(a) == bits(b);
}

} // namespace zantrixtest
