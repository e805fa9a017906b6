#!/usr/bin/env bash
# Installs whatever is missing, then builds and runs every test suite. The
# benchmark is built too, and run once briefly (ctest's bench-smoke): only
# to show that it runs and that its contenders agree, never for figures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}" "${ZANTRIX_BENCH_PACKAGES[@]}"

for preset in native; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
