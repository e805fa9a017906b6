#!/usr/bin/env bash
# Takes the figures of docs/performance.md: installs what is missing, builds
# the benchmarks, and runs two parts (PART=figures or PART=goals runs one):
#
# figures: every pair of contenders of zantrix_bench (each pair timed in
#   alternation inside one run, on abscissae drawn anew every round;
#   repetitions interleaved at random, medians kept) and numpy.interp
#   against yTableArray in one Python process, then rewrites the page's
#   tables and bench/results/chart.svg, the record kept in git; the raw
#   results (latest.json, numpy.json) and the tables alone (summary.md) go
#   to build/native/bench-results. Then times zantrix-eval against awk
#   (bench/cli_bench.py) for its own table on the page.
# goals: the large tables and the doors, in rounds of fresh abscissae, each
#   ratio taken within a round and shown with its spread: zantrix_large_bench
#   (tables of 10^6 and 10^7 points against the floor, the inline guide
#   kernel and the memory's latency), bench/package_bench.py (the Python
#   package against a bare ctypes call, numpy.interp and the same split
#   done in C) and bench/cli_stream_bench.py (zantrix-eval streaming);
#   bench/goals sets them beside their goals in
#   the page's goals table. Raw rows: large.json, package.json,
#   cli_stream.json; the table alone: goals.md.
#
# About 15 minutes with the defaults. Extra arguments go to zantrix_bench
# (e.g. --benchmark_filter=pair/array or --sizes=2,100,1000000;
# NUMPY_SIZES likewise for numpy_interp.py). REPS sets the figures'
# repetitions (default 3), ROUNDS the goals' rounds (default 15). Run it
# on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}" "${ZANTRIX_BENCH_PACKAGES[@]}"

cmake --preset native >/dev/null
cmake --build --preset native --target bench zantrix-eval >/dev/null

part="${PART:-all}"
reps="${REPS:-3}"
rounds="${ROUNDS:-15}"
results=build/native/bench-results
mkdir -p "$results" bench/results

if [ "$part" = all ] || [ "$part" = figures ]; then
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
fi

if [ "$part" = all ] || [ "$part" = goals ]; then
    build/native/zantrix_large_bench --rounds="$rounds" --json="$results/large.json" \
        >"$results/large.md"
    /usr/bin/python3 bench/package_bench.py --rounds "$rounds" --json "$results/package.json" \
        --library build/native/libzantrix.so >"$results/package.md"
    /usr/bin/python3 bench/cli_stream_bench.py --eval build/native/zantrix-eval \
        --json "$results/cli_stream.json" >"$results/cli_stream.md"
    bench/goals --large "$results/large.json" --package "$results/package.json" \
        --cli "$results/cli_stream.json" \
        --markdown "$results/goals.md" --doc docs/performance.md
fi
echo "docs/performance.md (and with the figures bench/results/chart.svg) updated; raw results in $results"
