// The special doubles the tests use, and random values drawn from a pool of
// them, so that duplicates, signed zeros, infinities and NaN come up often.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace zantrixtest {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The NaN of an operation without a value (0 / 0, inf * 0, inf - inf):
// quiet, no payload, sign bit set.
inline constexpr double invalid = std::bit_cast<double>(uint64_t{0xFFF8000000000000});

// One of the N values of `pool`, each as likely as the other outcome: a
// random finite double in [-3, 3), which comes up 4 times in N + 4.
template <size_t N> double draw(std::mt19937_64& rng, const double (&pool)[N]) {
    const int k = std::uniform_int_distribution<int>(0, static_cast<int>(N) + 3)(rng);
    if (k < static_cast<int>(N)) return pool[k];
    return std::uniform_real_distribution<double>(-3, 3)(rng);
}

// n abscissae rising by random steps of 0.25 to 2, from about -0.37 n:
// tables that straddle zero, with intervals of unequal widths.
inline std::vector<double> rising(int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> step(0.25, 2.0);
    std::vector<double> x(static_cast<size_t>(n));
    double at = -0.37 * n;
    for (double& v : x)
        v = at, at += step(rng);
    return x;
}

} // namespace zantrixtest
