# Installs the Debian packages the build needs that are missing, as root
# through apt-get or through sudo otherwise. Sourced by scripts/run and scripts/test.

tuilage_install() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building and running the editor and the command-line tool needs.
TUILAGE_BUILD_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libspng-dev
    libgtest-dev libbenchmark-dev fonts-liberation2)
# What the tests add: fuzzing, the real X server, the real assembler, the benchmark peers.
TUILAGE_TEST_PACKAGES=(clang libclang-rt-14-dev xvfb xauth binutils-z80 python3 python3-pil hyperfine)
