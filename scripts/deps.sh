# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build needs that are missing, as root
# through apt-get or through sudo otherwise. Sourced by scripts/run, scripts/test and scripts/bench.

# Whether apt-get can be run: as root, or through sudo.
tuilage_can_apt() {
    [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1
}

# Runs a command as root: directly, or through sudo.
tuilage_as_root() {
    if ! tuilage_can_apt; then
        echo "$0: $* needs root, and there is no sudo: run $0 as root" >&2
        return 1
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" "$@"
}

tuilage_apt() {
    tuilage_as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

tuilage_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

tuilage_install() {
    local missing=()
    local package
    for package in "$@"; do
        tuilage_installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! tuilage_can_apt; then
        {
            echo "$0: Debian packages are missing and there is no sudo; as root, run"
            echo "    apt-get install --no-install-recommends \\"
            local last=$((${#missing[@]} - 1)) i
            for i in "${!missing[@]}"; do
                if [ "$i" -lt "$last" ]; then echo "        ${missing[$i]} \\"; else echo "        ${missing[$i]}"; fi
            done
            echo "or run $0 as root."
        } >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    tuilage_apt update -q
    tuilage_apt install -y -q --no-install-recommends "${missing[@]}" || return 1
    # A font package may lay out its folder after fontconfig built the system's
    # cache; built again, so that no user's fontconfig writes one under $HOME.
    if command -v fc-cache >/dev/null 2>&1; then
        tuilage_as_root fc-cache -s
    fi
}

# What building and running the editor and the command-line tool needs (scripts/run).
TUILAGE_BUILD_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libspng-dev
    libdeflate-dev fonts-liberation2 qt6-translations-l10n)
# The manual pages, written in scdoc and read with man.
TUILAGE_BUILD_PACKAGES+=(scdoc man-db)
# What the tests add: GoogleTest, fuzzing, the real X server, the real assemblers, Python.
TUILAGE_TEST_PACKAGES=(libgtest-dev clang xvfb xauth binutils-z80 sdcc pasmo z80asm libz80ex-dev python3)
# The C arrays compiled by gcc, and the README's Makefiles run by make.
TUILAGE_TEST_PACKAGES+=(gcc make)
# The completion run in bash as bash-completion loads it; the Debian package
# built by cpack (its dependencies by dpkg-dev's dpkg-shlibdeps) and checked by lintian.
TUILAGE_TEST_PACKAGES+=(bash-completion lintian)
# The sources' layout, checked against .clang-format.
TUILAGE_TEST_PACKAGES+=(clang-format)
# The editor driven by real input events under Xvfb.
TUILAGE_TEST_PACKAGES+=(xdotool)
# The fuzz preset unpacks Debian's libspng source package (scripts/spng-source).
TUILAGE_TEST_PACKAGES+=(dpkg-dev)
# Tiled maps in and out (formats/tiled), and the real Tiled that checks them.
TUILAGE_BUILD_PACKAGES+=(libpugixml-dev nlohmann-json3-dev zlib1g-dev libzstd-dev)
# Metafile sheets drawn in the editor: EMF and WMF to SVG, the SVG through Qt;
# libwmf plays no metafile without its fonts.
TUILAGE_BUILD_PACKAGES+=(libemf2svg-dev libwmf-dev qt6-svg-dev fonts-urw-base35)
TUILAGE_TEST_PACKAGES+=(tiled)
# The MSX cartridges of examples/msx/, run in openMSX on the free C-BIOS.
TUILAGE_TEST_PACKAGES+=(openmsx cbios)
# What the benchmarks add (scripts/bench): Google Benchmark and the peers they are timed against.
TUILAGE_BENCH_PACKAGES=(libbenchmark-dev python3 python3-pil hyperfine binutils-z80 libz80ex-dev xvfb xauth libxcb1-dev)

# libFuzzer's runtime comes with the distribution's clang, in a package named
# after its major version where the distribution splits it out.
tuilage_install_fuzzer_runtime() {
    local major package
    major=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    [ -n "$major" ] || return 0
    package="libclang-rt-$major-dev"
    tuilage_installed "$package" && return 0
    apt-cache show "$package" >/dev/null 2>&1 || tuilage_apt update -q
    if apt-cache show "$package" >/dev/null 2>&1; then
        tuilage_install "$package"
    fi
}
