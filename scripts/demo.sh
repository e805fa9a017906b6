#!/usr/bin/env bash
# Builds the library and zantrix-eval (cli/), evaluates the shipped
# example tables inside and beyond both ends, and plots them to
# build/native/demo.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zantrix_install "${ZANTRIX_BUILD_PACKAGES[@]}"

cmake --preset native >/dev/null
cmake --build --preset native --target zantrix zantrix-eval >/dev/null

# The same command, without the plot, is the host.eval.examples test:
# every build must print examples/demo-output.txt.
eval_host=build/native/zantrix-eval
plot=build/native/demo.svg
echo "== U.S. Standard Atmosphere 1976, temperature (K) by altitude (km), and"
echo "== density of water (kg/m3) by temperature (C), both at the same abscissae"
"$eval_host" examples/standard-atmosphere.csv examples/water-density.csv \
    --at -5,0,4,11,25,47,84.852,100,110 --plot "$plot"
echo
echo "== Plot of both tables (dashed where they extrapolate): $plot"
