#include "plotaxis.h"

#include <algorithm>
#include <cmath>

namespace zantrixcli {

void range::add(double v) {
    if (std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

void range::add(const range& r) {
    if (!r.empty()) {
        add(r.lo);
        add(r.hi);
    }
}

bool make_axis(range r, double from, double to, double pad, axis& a) {
    if (r.empty()) r = {0, 1};
    double span = r.hi - r.lo;
    if (span == 0) {
        span = std::max(std::fabs(r.lo) * 0.1, 1.0);
        r = {r.lo - span / 2, r.hi + span / 2};
        span = r.hi - r.lo;
    }
    // The values fill the pixels between the two pads.
    const double inner = std::max(std::fabs(to - from) - 2 * pad, 1.0);
    const double margin = span / inner * pad;
    a.lo = r.lo - margin;
    a.hi = r.hi + margin;
    a.from = from;
    a.to = to;
    a.ticks.clear();
    return std::isfinite(a.lo) && std::isfinite(a.hi) && std::isfinite(a.hi - a.lo) && a.hi > a.lo;
}

std::string decimal_label(int64_t n, int exponent, bool scientific) {
    if (n == 0) return "0";
    std::string out = n < 0 ? "-" : "";
    uint64_t u = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    while (u % 10 == 0) {
        u /= 10;
        ++exponent;
    }
    const std::string digits = std::to_string(u);
    const int count = static_cast<int>(digits.size());
    if (scientific) {
        out += digits[0];
        if (count > 1) out += "." + digits.substr(1);
        if (const int e = exponent + count - 1; e != 0) out += "e" + std::to_string(e);
        return out;
    }
    if (exponent >= 0) return out + digits + std::string(static_cast<size_t>(exponent), '0');
    const int before = count + exponent; // digits before the point
    if (before > 0)
        return out + digits.substr(0, static_cast<size_t>(before)) + "." +
               digits.substr(static_cast<size_t>(before));
    return out + "0." + std::string(static_cast<size_t>(-before), '0') + digits;
}

namespace {

// Tick multiples up to this are counted exactly; a step whose ticks lie
// beyond it is finer than the doubles there can tell apart.
constexpr double exact_multiples = 9007199254740992.0; // 2^53

// Labels of up to this many characters (the sign aside) stay plain
// numbers: "1500" and "0.001", not "1.5e3" and "1e-3".
constexpr size_t plain_chars = 5;

// Past this many ticks in the interval a step is not tried.
constexpr double max_ticks = 1000;

// A step of m times ten to the e.
struct step {
    int m; // 1, 2 or 5
    int e;

    double size() const { return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e); }
    step next() const { return m == 1 ? step{2, e} : m == 2 ? step{5, e} : step{1, e + 1}; }
};

// The smallest step of at least `raw`.
step step_from(double raw) {
    step s{1, static_cast<int>(std::floor(std::log10(raw)))};
    while (s.size() < raw * (1 - 1e-9))
        s = s.next();
    return s;
}

// The ticks of step s within the axis; false when they are too many, or
// too fine to be counted.
bool ticks_of(const axis& a, step s, std::vector<tick>& ticks) {
    ticks.clear();
    const double size = s.size();
    const double first = std::ceil(a.lo / size);
    const double last = std::floor(a.hi / size);
    if (!std::isfinite(size) || !(last - first < max_ticks) ||
        !(std::max(std::fabs(first), std::fabs(last)) * s.m < exact_multiples))
        return false;
    std::vector<std::string> fixed, scientific;
    size_t fixed_chars = 0, scientific_chars = 0;
    for (double k = first; k <= last; k += 1) {
        const int64_t n = static_cast<int64_t>(k) * s.m;
        const double v = s.e >= 0 ? static_cast<double>(n) * std::pow(10.0, s.e)
                                  : static_cast<double>(n) / std::pow(10.0, -s.e);
        if (v < a.lo || v > a.hi) continue;
        ticks.push_back({v, {}});
        fixed.push_back(decimal_label(n, s.e, false));
        scientific.push_back(decimal_label(n, s.e, true));
        const size_t sign = v < 0 ? 1 : 0;
        fixed_chars = std::max(fixed_chars, fixed.back().size() - sign);
        scientific_chars = std::max(scientific_chars, scientific.back().size() - sign);
    }
    const bool short_enough = fixed_chars <= plain_chars;
    const auto& labels = !short_enough && scientific_chars < fixed_chars ? scientific : fixed;
    for (size_t k = 0; k < ticks.size(); ++k)
        ticks[k].label = labels[k];
    return true;
}

} // namespace

void choose_ticks(axis& a, int most, const std::function<bool(const std::vector<tick>&)>& apart) {
    a.ticks.clear();
    const double span = a.hi - a.lo;
    if (!(span > 0) || !std::isfinite(span)) return;
    std::vector<tick> ticks;
    for (step s = step_from(span / std::max(most, 1)); s.e < 400; s = s.next()) {
        if (!ticks_of(a, s, ticks)) continue;
        if (ticks.empty()) break; // the step before kept ticks that did not fit
        a.ticks = ticks;
        if (ticks.size() == 1 || apart(ticks)) return;
    }
    if (a.ticks.size() > 1) a.ticks.resize(1);
}

} // namespace zantrixcli
