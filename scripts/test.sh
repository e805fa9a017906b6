#!/usr/bin/env bash
# Installs whatever is missing, then builds every target and runs every
# test suite this machine can run: native Linux x86-64; Linux i386, directly
# where the machine can and always once under qemu-i386-static; Win64 under
# wine64; and Win32, checked by reading the DLL.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}" "${ZANTRIX_CROSS_PACKAGES[@]}" \
    "${ZANTRIX_HOST_TEST_PACKAGES[@]}"

for preset in native linux-i386 linux-i386-qemu win64 win32; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
