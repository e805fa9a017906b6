// Concurrent readers: once tables are registered, yTable may run on many
// threads at once. Eight threads released together evaluate a mix of
// tables -- bisected, scanned, degenerate and unknown -- and every result
// must be the single-threaded one. Under ThreadSanitizer (the tsan preset)
// the same runs must report no race.
#include "../exports/harness.h"

#include <cmath>
#include <latch>
#include <limits>
#include <thread>

namespace zantrixtest {
namespace {

constexpr int threads = 8;
constexpr int calls_per_thread = 1000000;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct query {
    double v;
    int32_t number;
    bool null_number;
};

using Concurrency = Exports;

TEST_F(Concurrency, EightThreadsOfAMillionCallsGetTheSingleThreadedResults) {
    struct table {
        std::string name;
        std::vector<double> x, y;
    };
    std::vector<table> tables;
    {
        table ordered{"ordered", {}, {}}; // 4096 ascending points: bisection
        for (int k = 0; k < 4096; ++k) {
            ordered.x.push_back(k * 0.25 - 100);
            ordered.y.push_back(std::sin(k * 0.01) * 1000);
        }
        tables.push_back(ordered);
        table unordered{"unordered", {}, {}}; // descents and a NaN: the scan
        for (int k = 0; k < 64; ++k) {
            unordered.x.push_back(k % 5 == 0 ? -k : k % 17 == 0 ? nan : k * 1.5);
            unordered.y.push_back(k * k - 40.0);
        }
        tables.push_back(unordered);
        tables.push_back({"duplicates", {1, 1, 3, 3}, {5, 7, 9, 2}});
        tables.push_back({"two", {0, 1}, {0.7, 0.1}});
        tables.push_back({"one", {4}, {-2.5}});
        tables.push_back({"none", {}, {}});
    }
    for (size_t t = 0; t < tables.size(); ++t)
        ASSERT_EQ(add(tables[t].name, tables[t].x, tables[t].y), static_cast<int32_t>(t + 1));
    const auto registered = static_cast<int32_t>(tables.size());

    // Queries over every table, numbers that denote none, and the null
    // number, at abscissae inside, on, between and beyond the points.
    std::vector<query> queries;
    const double special[] = {nan, inf, -inf, 0.0, -0.0, 1, 3, 4, 1e300};
    for (int k = 0; k < 4096; ++k) {
        const double v = k % 13 == 0 ? special[(k / 13) % 9] : (k * 0.37) - 150;
        const int32_t number = k % 11 == 0 ? 0 : k % 23 == 0 ? registered + 1 : 1 + k % registered;
        queries.push_back({v, number, k % 97 == 0});
    }

    // Single-threaded results, checked against the plain reference.
    std::vector<uint64_t> expected;
    for (const auto& q : queries) {
        const double r = lib.ytable(&q.v, q.null_number ? nullptr : &q.number);
        double want = 0.0;
        if (!q.null_number && q.number >= 1 && q.number <= registered) {
            const table& t = tables[q.number - 1];
            want =
                reference_value(t.x.data(), t.y.data(), static_cast<int32_t>(t.x.size()), 0, q.v);
        }
        ASSERT_TRUE(same_result(r, want)) << "v " << q.v << ", number " << q.number;
        expected.push_back(bits(r));
    }

    std::latch start(threads);
    std::vector<long> mismatches(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            start.arrive_and_wait();
            const size_t n = queries.size();
            size_t k = static_cast<size_t>(t) * 509; // each thread starts elsewhere
            long bad = 0;
            for (int call = 0; call < calls_per_thread; ++call) {
                const query& q = queries[k];
                if (bits(lib.ytable(&q.v, q.null_number ? nullptr : &q.number)) != expected[k])
                    ++bad;
                k = k + 1 == n ? 0 : k + 1;
            }
            mismatches[t] = bad;
        });
    for (auto& th : pool)
        th.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST_F(Concurrency, FirstCallsFromManyThreadsAtOnce) {
    // The library is fresh: all eight threads race to make its first call,
    // which sets up the floating-point environment once.
    std::latch start(threads);
    std::vector<uint64_t> results(threads, ~uint64_t{0});
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            const double v = t;
            const int32_t number = 1;
            start.arrive_and_wait();
            results[t] = bits(lib.ytable(&v, &number));
        });
    for (auto& th : pool)
        th.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(results[t], 0u) << "no table yet: +0.0, thread " << t;
}

} // namespace
} // namespace zantrixtest
