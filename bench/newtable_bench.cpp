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

// The timed operations, each timed on its own and in its pair.

// NewTable of the table under the name it already holds, same counts.
void replace(const zantrixhost::library& lib, const table& t) {
    const int32_t number = lib.newtable(t.x.data(), t.y.data(), &points, "big", 3);
    benchmark::DoNotOptimize(number);
}

// NewTable with the other of the two counts than last time; the bytes moved.
int64_t renew(const zantrixhost::library& lib, const table& t, int32_t& count) {
    count = count == points ? points - 1 : points;
    const int32_t number = lib.newtable(t.x.data(), t.y.data(), &count, "big", 3);
    benchmark::DoNotOptimize(number);
    return int64_t{2} * count * static_cast<int64_t>(sizeof(double));
}

// memcpy of the same bytes into arrays already held.
void copyheld(const table& t, std::vector<double>& x, std::vector<double>& y) {
    std::memcpy(x.data(), t.x.data(), points * sizeof(double));
    std::memcpy(y.data(), t.y.data(), points * sizeof(double));
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
}

// memcpy of the same bytes into newly obtained memory, given back after.
void copyfresh(const table& t) {
    auto* x = static_cast<double*>(std::malloc(points * sizeof(double)));
    auto* y = static_cast<double*>(std::malloc(points * sizeof(double)));
    std::memcpy(x, t.x.data(), points * sizeof(double));
    std::memcpy(y, t.y.data(), points * sizeof(double));
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::ClobberMemory();
    std::free(x);
    std::free(y);
}

} // namespace

void register_newtable(const zantrixhost::library& lib) {
    auto t = std::make_shared<table>();

    benchmark::RegisterBenchmark("newtable/NewTable/replace/1000000",
                                 [&lib, t](benchmark::State& state) {
                                     if (t->x.empty()) *t = make_table(points);
                                     // Registered once untimed, so that every timed call is a
                                     // replacement.
                                     replace(lib, *t);
                                     for (auto _ : state)
                                         replace(lib, *t);
                                     state.SetBytesProcessed(state.iterations() * bytes);
                                 });

    benchmark::RegisterBenchmark("newtable/NewTable/fresh/1000000",
                                 [&lib, t](benchmark::State& state) {
                                     if (t->x.empty()) *t = make_table(points);
                                     int64_t moved = 0;
                                     int32_t count = points;
                                     for (auto _ : state)
                                         moved += renew(lib, *t, count);
                                     state.SetBytesProcessed(moved);
                                 });

    benchmark::RegisterBenchmark("newtable/memcpy/held/1000000", [t](benchmark::State& state) {
        if (t->x.empty()) *t = make_table(points);
        std::vector<double> x(points);
        std::vector<double> y(points);
        for (auto _ : state) {
            copyheld(*t, x, y);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    benchmark::RegisterBenchmark("newtable/memcpy/fresh/1000000", [t](benchmark::State& state) {
        if (t->x.empty()) *t = make_table(points);
        for (auto _ : state)
            copyfresh(*t);
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    // The same operations, timed in alternation: one call of each a turn.
    benchmark::RegisterBenchmark(
        "paired/newtable-memcpy/replace/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            replace(lib, *t);
            std::vector<double> x(points);
            std::vector<double> y(points);
            run_paired(
                state, 1, [&] { replace(lib, *t); }, [&] { copyheld(*t, x, y); });
        });
    benchmark::RegisterBenchmark(
        "paired/newtable-memcpy/fresh/1000000", [&lib, t](benchmark::State& state) {
            if (t->x.empty()) *t = make_table(points);
            // Both counts move about the same bytes (within 10^-6).
            int32_t count = points;
            run_paired(
                state, 1, [&] { renew(lib, *t, count); }, [&] { copyfresh(*t); });
        });
}

} // namespace zantrixbench
