#!/usr/bin/env bash
# Runs every libFuzzer target of the asan build, all at once, each for
# ZANTRIX_FUZZ_SECONDS seconds (60 by default), starting from its seed
# corpus in fuzz/corpus/<target> (with the tokens of fuzz/<target>.dict
# where there is one). Inputs that reach new code are kept in
# build/asan/fuzz/<target>/corpus (the committed seeds stay as they are);
# a finding is written there as crash-*, leak-*, timeout-* or oom-*, with
# the fuzzer's report in fuzz.log. Prints the executions per target and
# exits non-zero if any target found something.
#   ZANTRIX_FUZZ_SECONDS=1800 ./scripts/fuzz.sh     # a longer run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ZANTRIX_FUZZ_SECONDS:-60}
targets=(registry views csv)

cmake --preset asan >/dev/null
cmake --build --preset asan --target "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pids=()
for target in "${targets[@]}"; do
    dir=build/asan/fuzz/$target
    mkdir -p "$dir/corpus"
    dict=()
    if [[ -f fuzz/$target.dict ]]; then dict=(-dict="fuzz/$target.dict"); fi
    "build/asan/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        "${dict[@]}" -artifact_prefix="$dir/" "$dir/corpus" "fuzz/corpus/$target" >"$dir/fuzz.log" 2>&1 &
    pids+=($!)
done

status=0
summary=build/asan/fuzz/summary.txt
: >"$summary"
for k in "${!targets[@]}"; do
    target=${targets[$k]}
    dir=build/asan/fuzz/$target
    if wait "${pids[$k]}"; then found="nothing found"; else found="FOUND A FAULT, see $dir/fuzz.log"; status=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log")
    cov=$(grep -o 'cov: [0-9]*' "$dir/fuzz.log" | tail -1)
    echo "fuzz_$target: ${runs:-?} executions in ${seconds} s, $cov, corpus $(find "$dir/corpus" -type f | wc -l) inputs: $found" |
        tee -a "$summary"
done
exit $status
