#!/usr/bin/env bash
# Installs the Python package from its wheel exactly as python/README.md's
# "Installing" section says, in a fresh HOME and working folder where
# build/native/python is the folder holding the wheel, with no
# ZANTRIX_LIBRARY or PYTHONPATH; checks the installed copy imports, has its
# version and finds the library it carries; then runs the test command with
# the virtual environment's python3 (the package's pytest suite).
#   python_pip_test.sh PYTHON README WHEEL_DIR VERSION TEST_ARGS...
set -euo pipefail
python=$1 readme=$2 wheels=$3 version=$4
shift 4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first ```sh block after the "## Installing" heading.
awk '/^## Installing/ { section = 1; next }
     section && /^```sh$/ { block = 1; next }
     block && /^```$/ { exit }
     block { print }' "$readme" >"$scratch/install.sh"
[ -s "$scratch/install.sh" ] || fail "no sh block under '## Installing' in $readme"
echo "== the README's lines:"
cat "$scratch/install.sh"

mkdir -p "$scratch/home" "$scratch/work/build/native"
ln -s "$(cd "$wheels" && pwd)" "$scratch/work/build/native/python"
# python3 is the interpreter under test, as on a plain Debian system.
HOME=$scratch/home
PATH=$(dirname "$python"):/usr/bin:/bin
export HOME PATH
unset ZANTRIX_LIBRARY PYTHONPATH VIRTUAL_ENV
(cd "$scratch/work" && bash -euo pipefail "$scratch/install.sh") >"$scratch/out.log" 2>&1 ||
    { cat "$scratch/out.log"; fail "the README's install lines failed"; }
cat "$scratch/out.log"
grep -qF "[5.0, 30.0, -10.0]" "$scratch/out.log" || fail "the README's check printed no values"

venv_python=$(find "$HOME" -path '*/bin/python3' -print -quit)
[ -x "$venv_python" ] || fail "no virtual environment under HOME"
installed=$(cd "$scratch" && "$venv_python" -c '
import importlib.metadata as m, zantrix
print(m.version("zantrix"), zantrix.__file__, zantrix.load().path)')
read -r got_version got_file got_library <<<"$installed"
[ "$got_version" = "$version" ] || fail "installed version $got_version, not $version"
case $got_file in "$HOME"/*) ;; *) fail "imported $got_file, not the installed copy" ;; esac
[ "$got_library" = "$(dirname "$got_file")/libzantrix.so.1" ] ||
    fail "loaded $got_library, not the library inside the installed package"
echo "zantrix $version installed from the wheel, with its library inside"
cd "$scratch" && "$venv_python" "$@"
