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
