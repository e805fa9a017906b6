#include "benchdata.h"

#include <algorithm>
#include <random>

namespace zantrixbench {

table make_table(int32_t n) {
    std::mt19937_64 rng(0x5A4E5452u + static_cast<uint64_t>(n));
    std::uniform_real_distribution<double> step(0.5, 1.5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    table t;
    t.x.resize(static_cast<size_t>(n));
    t.y.resize(static_cast<size_t>(n));
    double at = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        t.x[i] = at;
        t.y[i] = value(rng);
        at += step(rng);
    }
    return t;
}

std::vector<double> make_abscissae(const table& t, int32_t count, order o, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> over(t.x.front(), t.x.back());
    std::vector<double> v(static_cast<size_t>(count));
    for (double& d : v)
        d = over(rng);
    if (o == order::ascending) std::sort(v.begin(), v.end());
    return v;
}

const char* order_name(order o) {
    switch (o) {
    case order::random:
        return "random";
    case order::ascending:
        return "ascending";
    case order::chained:
        break;
    }
    return "chained";
}

} // namespace zantrixbench
