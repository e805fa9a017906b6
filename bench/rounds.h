// Figures of a benchmark that runs in rounds: each round draws fresh data
// and times its contenders in alternation, so a ratio is taken within a
// round and its spread over the rounds shows how far one run can be
// trusted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zantrixbench {

// The q-quantile of v (0: the least, 1: the largest), interpolated
// between neighbours; 0 for no value.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// The median, the quartiles and the extremes of per-round figures.
struct spread {
    double min, q1, median, q3, max;
};

inline spread spread_of(const std::vector<double>& v) {
    return {quantile(v, 0), quantile(v, 0.25), quantile(v, 0.5), quantile(v, 0.75), quantile(v, 1)};
}

} // namespace zantrixbench
