#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, then builds the C++ example
# host against the installed tree twice, through find_package(zantrix) and
# through pkg-config, and runs both, and the installed zantrix-eval.
#   install_test.sh BUILD_DIR CONSUMER_DIR HOSTS_DIR LIBDIR VERSION PKG_CONFIG
set -euo pipefail
build=$1 consumer=$2 hosts=$3 libdir=$4 version=$5 pkg_config=$6
expected=$hosts/expected-output.txt
host_source=$hosts/cpp/zantrix_link.cpp

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
for file in include/zantrix.h "$libdir/libzantrix.so" "$libdir/cmake/zantrix/zantrixConfig.cmake" \
    "$libdir/cmake/zantrix/zantrixConfigVersion.cmake" "$libdir/pkgconfig/zantrix.pc" \
    bin/zantrix-eval; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
echo "installed into a scratch prefix"

# find_package: the imported target brings the header and the library.
cmake -S "$consumer" -B "$scratch/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DZANTRIX_HOST_SOURCE="$host_source" >"$scratch/cmake.log" ||
    { cat "$scratch/cmake.log"; fail "find_package(zantrix 1.0) failed"; }
cmake --build "$scratch/cmake" >"$scratch/build.log" ||
    { cat "$scratch/build.log"; fail "the find_package consumer does not build"; }
grep -q -- "-I$prefix/include\|-isystem $prefix/include" "$scratch/cmake/build.ninja" ||
    fail "the consumer does not use the installed header"
"$scratch/cmake/consumer" | diff -u "$expected" - || fail "the find_package consumer's output"
echo "find_package(zantrix 1.0): built, linked and ran"

# The version file refuses another major version.
if cmake -S "$consumer" -B "$scratch/cmake2" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DZANTRIX_HOST_SOURCE="$host_source" -DZANTRIX_WANT_VERSION=2.0 >/dev/null 2>&1; then
    fail "find_package(zantrix 2.0) accepted version $version"
fi
echo "find_package(zantrix 2.0): refused"

# pkg-config, finding the prefix from the .pc file's own place.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$("$pkg_config" --modversion zantrix)" = "$version" ] || fail "pkg-config --modversion"
[ -f "$("$pkg_config" --variable=includedir zantrix)/zantrix.h" ] ||
    fail "pkg-config's includedir has no zantrix.h"
# shellcheck disable=SC2046 # the flags are meant to split
c++ -std=c++20 "$host_source" $("$pkg_config" --cflags --libs zantrix) -o "$scratch/pc-consumer"
LD_LIBRARY_PATH=$prefix/$libdir "$scratch/pc-consumer" | diff -u "$expected" - ||
    fail "the pkg-config consumer's output"
echo "pkg-config zantrix: built, linked and ran"

# The installed zantrix-eval finds the installed library by itself.
out=$("$prefix/bin/zantrix-eval" "$prefix/share/zantrix/examples/water-density.csv" --at 4)
grep -qx "water-density, 4, 999.97" <<<"$out" ||
    fail "installed zantrix-eval printed: $out"
echo "installed zantrix-eval: ran with the installed library"
