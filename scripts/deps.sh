# Installs the Debian packages named as arguments that are not installed
# yet. Sourced by the other scripts; needs root (or sudo) when it installs.
zantrix_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build needs.
ZANTRIX_BUILD_PACKAGES=(cmake ninja-build g++ make googletest)

# What the benchmark needs: Google Benchmark, and GSL as a contender.
ZANTRIX_BENCH_PACKAGES=(libbenchmark-dev libgsl-dev)
