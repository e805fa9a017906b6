# shellcheck shell=bash
# The package lists are read by the scripts that source this file.
# shellcheck disable=SC2034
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
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build needs.
ZANTRIX_BUILD_PACKAGES=(cmake ninja-build g++ make googletest)

# The cross builds: MinGW-w64 for Windows, multilib for i386, and the
# runners for their tests (wine64, qemu-user; script and perl for the
# console wrapper).
ZANTRIX_CROSS_PACKAGES=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 wine
    qemu-user-static gcc-multilib g++-multilib bsdutils perl)

# The import libraries for Visual Studio (llvm-dlltool) and the program
# that proves them: compiled for the MSVC ABI (clang), linked by lld-link.
ZANTRIX_MSVC_PACKAGES=(llvm clang lld)

# What the host tests need besides: the Fortran and Python example hosts,
# the Python package (pytest, numpy, pandas for its Series, Dask and its
# distributed scheduler for its cluster case, venv and pip to install its
# wheel offline, setuptools and wheel to build it from source, mypy to check
# its types), pkg-config for the installed package, and Chromium
# with the plots' font for the browser test.
ZANTRIX_HOST_TEST_PACKAGES=(gfortran python3 python3-pytest python3-numpy python3-pandas
    python3-dask python3-distributed python3-venv python3-setuptools python3-wheel python3-pip
    python3-mypy pkg-config chromium fonts-dejavu-core)

# The Excel module's logic, run headless by LibreOffice Basic in its VBA
# compatibility mode.
ZANTRIX_VBA_TEST_PACKAGES=(libreoffice-core-nogui libreoffice-calc-nogui)

# Sanitizers and libFuzzer (clang, from the line above, and its runtime),
# and leak checks (valgrind).
ZANTRIX_CHECK_PACKAGES=(libclang-rt-14-dev valgrind)

# The check of every shell script (the native build's repo.shellcheck).
ZANTRIX_LINT_PACKAGES=(shellcheck)

# What the benchmark needs: Google Benchmark, and GSL and numpy as
# contenders.
ZANTRIX_BENCH_PACKAGES=(libbenchmark-dev libgsl-dev python3-numpy)

# The Win32 tests' guest: an emulated i386 PC (qemu-system-i386) whose
# Debian i386 image mmdebstrap builds, running its maintainer scripts under
# qemu-user (arch-test checks that it can).
ZANTRIX_GUEST_PACKAGES=(qemu-system-x86 mmdebstrap arch-test qemu-user-static e2fsprogs
    coreutils util-linux)
