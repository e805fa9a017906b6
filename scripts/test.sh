#!/usr/bin/env bash
# Installs whatever is missing, then builds and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}"
zantrix_install "${ZANTRIX_HOST_TEST_PACKAGES[@]}"

for preset in native; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
