// NewTable of 10^6 points through the dlsym pointer against memcpy of the
// same 16 MB into a destination already held. "replace" registers the same
// name with the same counts each time: the library copies into the arrays
// it holds. "fresh" alternates between 10^6 and 10^6 - 1 points, so every
// call gives back the old arrays and copies into newly obtained storage,
// paying the operating system's first touch of every page; its fair
// comparison is memcpy into fresh memory (malloc, copy, free). Each pair
// is also timed in alternation inside one run (paired/newtable-memcpy), so
// that the machine's drifting speed weighs on both alike.
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zantrixbench {

namespace {

constexpr int32_t points = 1000000;
constexpr int64_t bytes = int64_t{2} * points * sizeof(double);

} // namespace

void register_newtable(const zantrixhost::library& lib) {
    auto t = std::make_shared<table>();

    benchmark::RegisterBenchmark(
        "newtable/NewTable/replace/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            // Registered once untimed, so that every timed call is a replacement.
            lib.newtable(t->x.data(), t->y.data(), &points, "big", 3);
            for (auto _ : state) {
                const int32_t number = lib.newtable(t->x.data(), t->y.data(), &points, "big", 3);
                benchmark::DoNotOptimize(number);
            }
            state.SetBytesProcessed(state.iterations() * bytes);
        });

    benchmark::RegisterBenchmark(
        "newtable/NewTable/fresh/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            int64_t moved = 0;
            int32_t count = points;
            for (auto _ : state) {
                count = count == points ? points - 1 : points;
                const int32_t number = lib.newtable(t->x.data(), t->y.data(), &count, "big", 3);
                benchmark::DoNotOptimize(number);
                moved += int64_t{2} * count * static_cast<int64_t>(sizeof(double));
            }
            state.SetBytesProcessed(moved);
        });

    benchmark::RegisterBenchmark("newtable/memcpy/held/1000000", [t](benchmark::State& state) {
        if (t->x.empty()) *t = make_table(points);
        std::vector<double> x(points);
        std::vector<double> y(points);
        for (auto _ : state) {
            std::memcpy(x.data(), t->x.data(), points * sizeof(double));
            std::memcpy(y.data(), t->y.data(), points * sizeof(double));
            benchmark::DoNotOptimize(x.data());
            benchmark::DoNotOptimize(y.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    // The same operations, timed in alternation: one call of each a turn.
    benchmark::RegisterBenchmark(
        "paired/newtable-memcpy/replace/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            lib.newtable(t->x.data(), t->y.data(), &points, "big", 3);
            std::vector<double> x(points);
            std::vector<double> y(points);
            run_paired(
                state, 1,
                [&] {
                    const int32_t number =
                        lib.newtable(t->x.data(), t->y.data(), &points, "big", 3);
                    benchmark::DoNotOptimize(number);
                },
                [&] {
                    std::memcpy(x.data(), t->x.data(), points * sizeof(double));
                    std::memcpy(y.data(), t->y.data(), points * sizeof(double));
                    benchmark::DoNotOptimize(x.data());
                    benchmark::DoNotOptimize(y.data());
                });
        });
    benchmark::RegisterBenchmark(
        "paired/newtable-memcpy/fresh/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            int32_t count = points;
            run_paired(
                state, 1,
                [&] {
                    // Both counts move about the same bytes (within 10^-6).
                    count = count == points ? points - 1 : points;
                    const int32_t number = lib.newtable(t->x.data(), t->y.data(), &count, "big", 3);
                    benchmark::DoNotOptimize(number);
                },
                [&] {
                    auto* x = static_cast<double*>(std::malloc(points * sizeof(double)));
                    auto* y = static_cast<double*>(std::malloc(points * sizeof(double)));
                    std::memcpy(x, t->x.data(), points * sizeof(double));
                    std::memcpy(y, t->y.data(), points * sizeof(double));
                    benchmark::DoNotOptimize(x);
                    benchmark::DoNotOptimize(y);
                    std::free(x);
                    std::free(y);
                });
        });

    benchmark::RegisterBenchmark("newtable/memcpy/fresh/1000000", [t](benchmark::State& state) {
        if (t->x.empty()) *t = make_table(points);
        for (auto _ : state) {
            auto* x = static_cast<double*>(std::malloc(points * sizeof(double)));
            auto* y = static_cast<double*>(std::malloc(points * sizeof(double)));
            std::memcpy(x, t->x.data(), points * sizeof(double));
            std::memcpy(y, t->y.data(), points * sizeof(double));
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            benchmark::ClobberMemory();
            std::free(x);
            std::free(y);
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });
}

} // namespace zantrixbench
