// The data every contender sees: a table of n points with irregular,
// strictly rising abscissae, and batches of abscissae drawn uniformly over
// the table's range (x(1)..x(n), so that GSL, which does not extrapolate,
// can take them too), in random or ascending order.
#pragma once

#include <cstdint>
#include <vector>

namespace zantrixbench {

// The table sizes every per-abscissa contender is timed at.
constexpr int32_t sizes[] = {8, 12, 16, 30, 100, 1000, 10000, 100000};

struct table {
    std::vector<double> x;
    std::vector<double> y;
    int32_t n() const { return static_cast<int32_t>(x.size()); }
};

// chained: random abscissae, each evaluation waiting for the one before
// (bench/batch.h); make_abscissae takes it as random.
enum class order { random, ascending, chained };

// Same n, same table, on every call.
table make_table(int32_t n);

// `count` abscissae over [x(1), x(n)] of `t`, fixed by `seed`.
std::vector<double> make_abscissae(const table& t, int32_t count, order o, uint64_t seed = 1);

const char* order_name(order o);

} // namespace zantrixbench
