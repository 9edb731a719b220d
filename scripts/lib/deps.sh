# Shared set-up for the project's scripts: installs the Debian packages the build needs,
# once, and only those still missing. Sourced, not run.

# Everything the game, its tests and its benchmarks build against, and the validators of its
# desktop install and Debian package (desktop-file-utils, appstream, lintian, dpkg-dev).
VORTELO_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libbullet-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libgles-dev libegl-dev libopenal-dev
  libfontconfig-dev fonts-wqy-microhei xvfb xauth python3 libtinygltf-dev
  clang libclang-rt-14-dev xdg-utils libcpp-httplib-dev libssl-dev libunibreak-dev
  desktop-file-utils appstream lintian dpkg-dev fakeroot
)

vortelo_install_packages() {
  local missing=() p
  for p in "${VORTELO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q "${missing[@]}"
}

vortelo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }

# Configures (when needed) and builds one preset; echoes nothing, fails loudly.
vortelo_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

# The arm64 cross-build (scripts/test --arm64): Debian's aarch64 toolchain, user-mode QEMU to run
# what it builds, and the arm64 builds of the libraries the game without a window links, installed
# beside the host's own (multiarch). --no-remove: a package whose arm64 build cannot stand beside
# the host's would otherwise take the host's away.
VORTELO_ARM64_PACKAGES=(
  crossbuild-essential-arm64 qemu-user
  libgtest-dev:arm64 libgmock-dev:arm64 libsqlite3-dev:arm64 libbullet-dev:arm64
  libcurl4-openssl-dev:arm64 libssl-dev:arm64 libtinygltf-dev:arm64
  libcpp-httplib-dev:arm64
)
# libunibreak's Debian packages keep their files outside the multiarch folders (/usr/lib), so its
# arm64 build cannot be installed beside the host's: its packages are unpacked into
# build/arm64-deps instead, where the toolchain file finds them.
VORTELO_ARM64_UNPACKED=(libunibreak1:arm64 libunibreak-dev:arm64)

vortelo_install_arm64_packages() {
  local root missing=() p sudo=""
  root=$(vortelo_root)
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update -q
  fi
  for p in "${VORTELO_ARM64_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    if ! $sudo apt-get install -y -q --no-remove "${missing[@]}"; then
      $sudo apt-get update -q
      $sudo apt-get install -y -q --no-remove "${missing[@]}"
    fi
  fi
  local deps="$root/build/arm64-deps"
  if [ ! -f "$deps/usr/lib/pkgconfig/libunibreak.pc" ]; then
    echo "Unpacking ${VORTELO_ARM64_UNPACKED[*]} into $deps"
    local downloads
    downloads=$(mktemp -d "${TMPDIR:-/tmp}/vortelo-arm64.XXXXXX")
    (cd "$downloads" && apt-get download -q "${VORTELO_ARM64_UNPACKED[@]}" 2>/dev/null ||
      { $sudo apt-get update -q && apt-get download -q "${VORTELO_ARM64_UNPACKED[@]}"; })
    mkdir -p "$deps"
    for p in "$downloads"/*.deb; do dpkg-deb -x "$p" "$deps"; done
    rm -rf "$downloads"
    # Its pkg-config file names /usr; here it lives under build/arm64-deps/usr.
    sed -i "s|^prefix=.*|prefix=$deps/usr|" "$deps/usr/lib/pkgconfig/libunibreak.pc"
  fi
}
