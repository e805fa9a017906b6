#!/usr/bin/env bash
# Checks the layout of the Windows distribution made by
# scripts/windows-zip.sh: every entry a Windows user looks for, each DLL of
# the bitness its folder names and stripped, the Visual Studio import
# libraries of the matching machine, CRLF text, and the debug files in the
# second archive.
#   windows_zip_test.sh ZIP DEBUG_ZIP TOP
set -euo pipefail
zip=$1 debug_zip=$2 top=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

listing=$(cmake -E tar tf "$zip")
for entry in README.txt LICENSE.txt CHANGELOG.md include/zantrix.h include/zantrix.F90 \
    x86/zantrix.dll x86/zantrix-eval.exe x64/zantrix.dll x64/zantrix-eval.exe \
    lib/x86/zantrix.lib lib/x86/zantrix.dll.a lib/x86/zantrix.def \
    lib/x64/zantrix.lib lib/x64/zantrix.dll.a lib/x64/zantrix.def \
    vba/Zantrix.bas vba/README.md labview/README.md \
    examples/water-density.csv examples/hosts/c/zantrix_load.c; do
    grep -qx "$top/$entry" <<<"$listing" || fail "$zip lacks $top/$entry"
done
! grep -q '\.debug$' <<<"$listing" || fail "debug files belong in the debug archive"
echo "$(basename "$zip"): every expected entry"

(cd "$scratch" && cmake -E tar xf "$OLDPWD/$zip")
dist=$scratch/$top
for pair in x86:i386:pei-i386 x64:x86_64:pei-x86-64; do
    IFS=: read -r arch machine format <<<"$pair"
    headers=$(objdump -h "$dist/$arch/zantrix.dll")
    grep -q "file format $format" <<<"$headers" || fail "$arch/zantrix.dll is not $format"
    ! grep -q "\.debug_info" <<<"$headers" || fail "$arch/zantrix.dll is not stripped"
    grep -q "\.gnu_debuglink" <<<"$headers" || fail "$arch/zantrix.dll names no debug file"
    llvm-readobj --file-headers "$dist/lib/$arch/zantrix.lib" | grep -q "Arch: $machine" ||
        fail "lib/$arch/zantrix.lib is not for $arch"
done
# The 32-bit import library carries the decorated names a caller of
# zantrix.h uses.
llvm-nm "$dist/lib/x86/zantrix.lib" | grep -q "__imp__NewTable@20" ||
    fail "lib/x86/zantrix.lib lacks __imp__NewTable@20"
for text in README.txt LICENSE.txt vba/Zantrix.bas; do
    [ "$(grep -c $'\r$' "$dist/$text")" = "$(wc -l <"$dist/$text")" ] || fail "$text has lines without CRLF"
done
echo "$(basename "$zip"): DLLs of their folders' bitness, stripped; import libraries; CRLF text"

debug_listing=$(cmake -E tar tf "$debug_zip")
for arch in x86 x64; do
    grep -qx "$top-debug/$arch/zantrix.dll.debug" <<<"$debug_listing" ||
        fail "$debug_zip lacks $arch/zantrix.dll.debug"
done
echo "$(basename "$debug_zip"): both debug files"
