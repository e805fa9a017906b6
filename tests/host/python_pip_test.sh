#!/usr/bin/env bash
# Installs the Python package offline, as a user without PyPI would
# (pip with the system's setuptools, no build isolation, no index), from a
# copy of its sources, then checks its version and runs the given test
# command (the package's pytest suite) against the installed copy.
#   python_pip_test.sh PYTHON PACKAGE_SOURCE VERSION TEST_COMMAND...
set -euo pipefail
python=$1 source=$2 version=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# pip builds in the source tree: build a copy, so the sources stay clean.
cp -r "$source" "$scratch/src"
rm -rf "$scratch/src/build" "$scratch"/src/*.egg-info
"$python" -m pip install --quiet --disable-pip-version-check --no-build-isolation --no-index \
    --no-deps --target "$scratch/site" "$scratch/src" >"$scratch/pip.log" 2>&1 ||
    { cat "$scratch/pip.log"; fail "pip could not install the package offline"; }
[ -f "$scratch/site/zantrix/__init__.py" ] || fail "pip installed no zantrix package"
echo "pip installed the package offline"

export PYTHONPATH=$scratch/site
installed=$("$python" -c 'import importlib.metadata as m, zantrix; print(m.version("zantrix"), zantrix.__file__)')
[ "${installed%% *}" = "$version" ] || fail "installed version ${installed%% *}, not $version"
case ${installed#* } in "$scratch/site/"*) ;; *) fail "imported ${installed#* }, not the installed copy" ;; esac
echo "zantrix $version imported from the installed copy"
"$@"
