// The exact lerp on an interval found by a search of tablesearch.h. Every
// evaluation path (tablecalc, the quick path of tablevalue, the sweep,
// tablecolumns) takes its results from here or from the same arithmetic
// checked the same way, so they cannot differ in a single bit.
//
// NaN results follow one rule (zantrix.h): the operations in the order
// d1 = v - x(i-1), d2 = x(i) - x(i-1), t = d1 / d2, dy = y(i) - y(i-1),
// p = t * dy, p + y(i-1), each passing on its first operand's NaN, else its
// second's, made quiet; an operation on two non-NaN operands without a value
// gives the default NaN. Where only one operand of an operation can be NaN,
// x86 arithmetic gives exactly that, in whichever order the compiler put
// the operands: the NaN operand made quiet, or 0xFFF8000000000000. Where two
// NaNs meet, the hardware is not left to choose: SSE passes on the first
// operand's, but compilers swap the operands of a sum or a product as suits
// their registers (differently in scalar and packed code), and the x87,
// like emulators that model SSE on it, keeps the one with the larger
// payload. Two can meet only on an interval whose x(i) - x(i-1) or y(i) -
// y(i-1) is NaN (a NaN point, or one infinity twice; nanprone): the
// abscissa alone brings one NaN, and an operation without a value another
// only from NaN-free operands. A table with such an interval is evaluated
// `checked`: the arithmetic runs as it would anyway, and a result that is
// NaN is worked out again, operand by operand, by nanlerp. Any other table
// needs no check at all. Off x86 every table is checked.
#pragma once

#include <cstddef>

namespace zantrix {

// The lerp's value on the interval from x(hi-1) to x(hi) by the rule,
// with every NaN decided operand by operand; the same as tablelerp where
// that is not NaN. For results the fast arithmetic found NaN.
[[gnu::cold]] double nanlerp(const double* x, const double* column, size_t hi, double v);

// y(hi-1) + t * (y(hi) - y(hi-1)), t = (v - x(hi-1)) / (x(hi) - x(hi-1)),
// one rounding per operation, in this order; a NaN by nanlerp when checked.
template <bool checked = true>
inline double tablelerp(const double* x, const double* column, size_t hi, double v) {
    const double* xs = x + (hi - 1); // x(hi-1), x(hi)
    const double* ys = column + (hi - 1);
    const double d1 = v - xs[0];
    const double d2 = xs[1] - xs[0];
    const double t = d1 / d2;
    const double y0 = ys[0];
    const double dy = ys[1] - y0;
    const double r = t * dy + y0;
    if constexpr (checked) {
        if (r != r) [[unlikely]]
            return nanlerp(x, column, hi, v);
    }
    return r;
}

// Whether the hardware's arithmetic gives the rule's NaN wherever at most
// one operand is NaN: x86's, whose operation without a value gives
// 0xFFF8000000000000.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
constexpr bool hardwarenan = true;
#else
constexpr bool hardwarenan = false;
#endif

} // namespace zantrix
