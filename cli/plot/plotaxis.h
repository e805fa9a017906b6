// A plot's axis: the data interval it shows, its mapping onto pixels, and
// its ticks (1, 2 or 5 times a power of ten) with labels in a compact form
// ("-2e6", "1500", "2.5e-9").
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zantrixcli {

// The finite values seen; empty until one is.
struct range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v);
    void add(const range& r);
    bool empty() const { return !(lo <= hi); }
};

struct tick {
    double value;
    std::string label;
};

struct axis {
    double lo = 0, hi = 1;   // data shown
    double from = 0, to = 1; // pixels for lo and hi
    std::vector<tick> ticks;

    double map(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

// The axis for the values `r` over the pixels [from, to] (either way up),
// leaving `pad` pixels free at both ends; no ticks yet. An empty range
// shows [0, 1], a single value an interval around it. False when the
// values are too far apart to be drawn.
bool make_axis(range r, double from, double to, double pad, axis& a);

// Gives the axis the most ticks, at most `most`, whose labels `apart`
// accepts (it sees them in increasing order); when none does, the fewest
// (one, or none where no round value falls in the interval). All labels
// of an axis take one form: plain numbers while they are short (five
// characters, the sign aside), else mantissa and exponent where that is
// shorter.
void choose_ticks(axis& a, int most, const std::function<bool(const std::vector<tick>&)>& apart);

// n times ten to the `exponent` in the compact form: digits, a point and a
// sign as needed ("1500", "-0.25") or, with `scientific`, a mantissa and
// an exponent ("1.5e3", "-2.5e-9"). Exact: no rounding.
std::string decimal_label(int64_t n, int exponent, bool scientific);

} // namespace zantrixcli
