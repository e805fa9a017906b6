#!/usr/bin/env bash
# Installs the build tree, stripped, into a scratch prefix, checks the
# shared library's versioned names and debug file, then builds the C++
# example host against the installed tree twice, through
# find_package(zantrix) and through pkg-config, and runs both (the second
# without LD_LIBRARY_PATH), the installed zantrix-eval and the installed
# Python package. Given a Fortran compiler, also builds the Fortran example
# host with the installed module zantrix, by hand and through
# find_package, and runs both.
#   install_test.sh BUILD_DIR CONSUMER_DIR HOSTS_DIR LIBDIR VERSION PKG_CONFIG PYTHON PYTHONDIR [FC]
set -euo pipefail
build=$1 consumer=$2 hosts=$3 libdir=$4 version=$5 pkg_config=$6 python=$7 pythondir=$8
fortran=${9:-}
major=${version%%.*}
expected=$hosts/expected-output.txt
host_source=$hosts/cpp/zantrix_link.cpp

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log"
for file in include/zantrix.h include/zantrix.F90 "$libdir/libzantrix.so.$version" "$libdir/cmake/zantrix/zantrixConfig.cmake" \
    "$libdir/cmake/zantrix/zantrixConfigVersion.cmake" "$libdir/pkgconfig/zantrix.pc" \
    bin/zantrix-eval "$pythondir/zantrix/__init__.py" share/doc/zantrix/LICENSE; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
echo "installed into a scratch prefix"

# libzantrix.so.1.0.0, named libzantrix.so.1 inside (its SONAME), with the
# links libzantrix.so.1 for programs and libzantrix.so for the linker.
lib=$prefix/$libdir
[ "$(readlink "$lib/libzantrix.so.$major")" = "libzantrix.so.$version" ] ||
    fail "libzantrix.so.$major is not a link to libzantrix.so.$version"
[ "$(readlink "$lib/libzantrix.so")" = "libzantrix.so.$major" ] ||
    fail "libzantrix.so is not a link to libzantrix.so.$major"
objdump -p "$lib/libzantrix.so.$version" | grep -Eq "SONAME +libzantrix\.so\.$major\$" ||
    fail "the SONAME is not libzantrix.so.$major"
echo "libzantrix.so.$version: SONAME libzantrix.so.$major, both links"

# Stripped, naming its debug file, which the debug component installs.
sections=$(objdump -h "$lib/libzantrix.so.$version")
! grep -q "\.debug_info" <<<"$sections" || fail "the installed library is not stripped"
grep -q "\.gnu_debuglink" <<<"$sections" || fail "the installed library names no debug file"
cmake --install "$build" --prefix "$prefix" --component debug >>"$scratch/install.log"
[ -f "$lib/libzantrix.so.$version.debug" ] || fail "the debug component installs no debug file"
# (A build without -g, as a plain `cmake -B build` makes, has none to keep.)
if objdump -h "$build/libzantrix.so.$version" | grep -q "\.debug_info"; then
    objdump -h "$lib/libzantrix.so.$version.debug" | grep -q "\.debug_info" ||
        fail "the debug component holds no debug information"
fi
echo "installed stripped, with its debug information in libzantrix.so.$version.debug"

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
objdump -p "$scratch/pc-consumer" | grep -Eq "NEEDED +libzantrix\.so\.$major\$" ||
    fail "the pkg-config consumer does not ask for libzantrix.so.$major"
env -u LD_LIBRARY_PATH "$scratch/pc-consumer" | diff -u "$expected" - ||
    fail "the pkg-config consumer's output"
echo "pkg-config zantrix: built, linked and ran without LD_LIBRARY_PATH"

# The installed zantrix-eval finds the installed library by itself.
out=$("$prefix/bin/zantrix-eval" "$prefix/share/zantrix/examples/water-density.csv" --at 4)
grep -qx "water-density, 4, 999.97" <<<"$out" ||
    fail "installed zantrix-eval printed: $out"
echo "installed zantrix-eval: ran with the installed library"

# The installed Python package finds the installed library by itself.
out=$(env -u ZANTRIX_LIBRARY PYTHONPATH="$prefix/$pythondir" "$python" -c '
import os, zantrix
print(os.path.realpath(zantrix.load().path))
print(zantrix.register("ramp", [0, 1, 2], [0, 10, 20])([0.5, 3, -1]))')
[ "$out" = "$(realpath "$lib/libzantrix.so.$version")"$'\n'"[5.0, 30.0, -10.0]" ] ||
    fail "the installed Python package printed: $out"
echo "installed Python package: ran with the installed library"

# The installed Fortran module: compiled with the program, as its comment
# says, then through find_package's zantrix_FORTRAN_MODULE.
if [ -n "$fortran" ]; then
    fortran_source=$hosts/fortran/zantrix_fortran.F90
    mkdir "$scratch/fortran"
    (cd "$scratch/fortran" && "$fortran" "$prefix/include/zantrix.F90" "$fortran_source" \
        -L"$lib" -lzantrix -Wl,-rpath,"$lib" -o zantrix_fortran) ||
        fail "the Fortran host does not build with the installed module"
    "$scratch/fortran/zantrix_fortran" | diff -u "$expected" - || fail "the Fortran host's output"
    cmake -S "$consumer" -B "$scratch/cmake-fortran" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DZANTRIX_HOST_SOURCE="$host_source" -DZANTRIX_FORTRAN_SOURCE="$fortran_source" \
        -DCMAKE_Fortran_COMPILER="$fortran" >"$scratch/cmake-fortran.log" ||
        { cat "$scratch/cmake-fortran.log"; fail "find_package(zantrix) for Fortran failed"; }
    cmake --build "$scratch/cmake-fortran" >"$scratch/build-fortran.log" ||
        { cat "$scratch/build-fortran.log"; fail "the find_package Fortran consumer does not build"; }
    "$scratch/cmake-fortran/fortran_consumer" | diff -u "$expected" - ||
        fail "the find_package Fortran consumer's output"
    echo "installed Fortran module zantrix: built by hand and through find_package, ran"
fi
