#!/usr/bin/env bash
# Makes the Windows distribution from the win32 and win64 builds (built
# here if need be) as a Windows user expects to find it, and checks it:
#   build/windows/zantrix-VERSION-windows.zip
#     x86\ x64\          zantrix.dll and zantrix-eval.exe, stripped
#     include\ lib\x86\ lib\x64\ vba\ labview\ examples\
#     python\            the Python wheels, zantrix.dll inside:
#                        zantrix-VERSION-py3-none-win32.whl (x86),
#                        zantrix-VERSION-py3-none-win_amd64.whl (x64)
#     README.txt LICENSE.txt CHANGELOG.md
#   build/windows/zantrix-VERSION-windows-debug.zip
#     x86\zantrix.dll.debug x64\zantrix.dll.debug
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(zantrix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/windows
top=zantrix-$version-windows
stage=$out/stage
rm -rf "$stage" "$out/$top.zip" "$out/$top-debug.zip"
mkdir -p "$stage/$top" "$stage/$top-debug"

for preset in win32 win64; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target zantrix zantrix-eval >/dev/null
done

dist=$stage/$top
for pair in win32:x86 win64:x64; do
    preset=${pair%%:*} arch=${pair#*:}
    tree=$stage/install-$arch
    cmake --install "build/$preset" --prefix "$tree" --strip >/dev/null
    mkdir -p "$dist/$arch" "$dist/lib/$arch" "$stage/$top-debug/$arch"
    cp "$tree/bin/zantrix.dll" "$tree/bin/zantrix-eval.exe" "$dist/$arch/"
    cp "$tree/lib/zantrix.lib" "$tree/lib/zantrix.dll.a" "$tree/lib/zantrix.def" "$dist/lib/$arch/"
    cp "build/$preset/zantrix.dll.debug" "$stage/$top-debug/$arch/"
done
mkdir -p "$dist/python"
for pair in x86:win32 x64:win_amd64; do
    arch=${pair%%:*} platform=${pair#*:}
    /usr/bin/python3 python/make_wheel.py --library "$dist/$arch/zantrix.dll" \
        --out "$stage/wheel-$arch" --platform "$platform" >/dev/null
    mv "$stage/wheel-$arch"/zantrix-*.whl "$dist/python/"
done
tree=$stage/install-x64
cp -r "$tree/include" "$dist/include"
mkdir -p "$dist/vba" "$dist/labview"
cp examples/hosts/vba/README.md "$dist/vba/"
cp examples/hosts/labview/README.md "$dist/labview/"
cp -r examples "$dist/examples"
rm -rf "$dist/examples/hosts/vba" "$dist/examples/hosts/labview"
cp CHANGELOG.md "$dist/"
# Windows' own editors want CRLF line ends in the plain-text files.
sed "s/@PROJECT_VERSION@/$version/g; s/\r*\$/\r/" cmake/README-windows.txt >"$dist/README.txt"
sed 's/\r*$/\r/' LICENSE >"$dist/LICENSE.txt"
sed 's/\r*$/\r/' examples/hosts/vba/Zantrix.bas >"$dist/vba/Zantrix.bas"

(cd "$stage" && cmake -E tar cf "../$top.zip" --format=zip "$top")
(cd "$stage" && cmake -E tar cf "../$top-debug.zip" --format=zip "$top-debug")
rm -rf "$stage"
bash tests/host/windows_zip_test.sh "$out/$top.zip" "$out/$top-debug.zip" "$top"
wheels=$(mktemp -d)
(cd "$wheels" && cmake -E tar xf "$OLDPWD/$out/$top.zip" "$top/python")
/usr/bin/python3 tests/host/wheel_check.py "$wheels/$top/python"/*.whl
rm -rf "$wheels"
echo "$out/$top.zip and $out/$top-debug.zip"
