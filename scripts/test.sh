#!/usr/bin/env bash
# Installs whatever is missing, then builds every target and runs every
# test suite this machine can run: native Linux x86-64; Linux i386, directly
# where the machine can and always once under qemu-i386-static; Win64 under
# wine64; Win32 under 32-bit Wine in an emulated i386 PC (its image is
# built once, in about 10 minutes, and kept in /var/cache/zantrix). Then the
# Windows ZIP of both Windows builds, with its layout checked. The
# benchmark is built too, and run once briefly (ctest's bench-smoke): only
# to show that it runs and that its contenders agree, never for figures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}" "${ZANTRIX_CROSS_PACKAGES[@]}" \
    "${ZANTRIX_HOST_TEST_PACKAGES[@]}" "${ZANTRIX_MSVC_PACKAGES[@]}" "${ZANTRIX_VBA_TEST_PACKAGES[@]}" \
    "${ZANTRIX_CHECK_PACKAGES[@]}" "${ZANTRIX_LINT_PACKAGES[@]}" "${ZANTRIX_BENCH_PACKAGES[@]}" \
    "${ZANTRIX_GUEST_PACKAGES[@]}"

# The Win32 guest's image, built here once so that its progress shows; the
# win32 tests boot it.
echo "== win32 guest image"
tools/win32-guest/image.sh >/dev/null

# native and the cross builds; asan: the whole suite under AddressSanitizer
# and UndefinedBehaviorSanitizer; tsan: the concurrency and export tests
# under ThreadSanitizer.
for preset in native linux-i386 linux-i386-qemu win64 win32 asan tsan; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "== Windows ZIP (both Windows builds) and its layout"
./scripts/windows-zip.sh

echo "== fuzz (smoke runs)"
./scripts/fuzz.sh
