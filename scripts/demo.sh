#!/usr/bin/env bash
# Builds the library and the zantrix-eval host, then evaluates the shipped
# example tables, including extrapolation beyond both ends.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}"

cmake --preset native >/dev/null
cmake --build --preset native --target zantrix zantrix-eval >/dev/null

eval_host=build/native/zantrix-eval
echo "== U.S. Standard Atmosphere 1976: temperature (K) by altitude (km)"
"$eval_host" examples/standard-atmosphere.csv --at -2,0,5.5,11,15,40,80,84.852,90
echo
echo "== Density of water (kg/m3) by temperature (C)"
"$eval_host" examples/water-density.csv --at -5,0,4,25,37,100,110
