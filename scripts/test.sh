#!/usr/bin/env bash
# Installs whatever is missing, then builds and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}"
# Sanitizers and libFuzzer (clang), leak checks (valgrind).
zantrix_install clang libclang-rt-14-dev llvm valgrind

# asan: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# tsan: the concurrency tests under ThreadSanitizer.
for preset in native asan tsan; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "== fuzz (smoke runs)"
./scripts/fuzz.sh
