#!/usr/bin/env bash
# Takes the figures of docs/performance.md: installs what is missing, builds
# the benchmark, runs every pair of contenders (each pair timed in
# alternation inside one run; repetitions interleaved at random, medians
# kept) and numpy.interp against yTableArray in one Python process, then
# rewrites the page's tables and bench/results/chart.svg, the record kept
# in git; the run's raw results (latest.json, numpy.json) and its tables
# alone (summary.md) go to build/native/bench-results. Then times
# zantrix-eval against awk (bench/cli_bench.py) for its own table on the
# page. About 6 minutes with the default REPS.
# Extra arguments go to zantrix_bench (e.g. --benchmark_filter=pair/array
# or --sizes=2,100,1000000; NUMPY_SIZES likewise for numpy_interp.py).
# REPS sets the repetitions (default 3). Run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}" "${ZANTRIX_BENCH_PACKAGES[@]}"

cmake --preset native >/dev/null
cmake --build --preset native --target bench zantrix-eval >/dev/null

reps="${REPS:-3}"
results=build/native/bench-results
mkdir -p "$results" bench/results
cpu=$(lscpu | sed -n 's/^Model name:[[:space:]]*//p' | head -n 1 | tr -d ',')
build/native/zantrix_bench \
    --benchmark_repetitions="$reps" \
    --benchmark_min_time=0.1 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_context=cpu_model="${cpu:-unknown}" \
    --benchmark_out="$results/latest.json" \
    --benchmark_out_format=json \
    "$@"
/usr/bin/python3 bench/numpy_interp.py "$results/numpy.json" --reps "$((reps * 3))" \
    --library build/native/libzantrix.so ${NUMPY_SIZES:+--sizes "$NUMPY_SIZES"}
bench/report "$results/latest.json" --extra "$results/numpy.json" \
    --svg bench/results/chart.svg \
    --markdown "$results/summary.md" --doc docs/performance.md
/usr/bin/python3 bench/cli_bench.py --eval build/native/zantrix-eval --doc docs/performance.md
echo "docs/performance.md and bench/results/chart.svg updated; raw results in $results"
