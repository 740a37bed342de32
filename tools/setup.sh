# Installs the Debian packages the build needs, only when some are missing. Sourced by ./play and ./test.
TETHER_PACKAGES=(cmake ninja-build g++ pkg-config ccache googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev libsdl2-dev libsdl2-ttf-dev nlohmann-json3-dev libgl-dev libegl-dev libgl1-mesa-dri
  libstb-dev libimgui-dev fonts-dejavu-core libcurl4-openssl-dev xvfb xauth)
TETHER_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The https test server of the HTTP client's tests.
TETHER_PACKAGES+=(openssl)
# The package registry of the registry-login tests (tools/registry-server.sh), installed when it runs.
TETHER_REGISTRY_PACKAGES=(nodejs npm)
# Optional, for the lint: tether_install "${TETHER_LINT_PACKAGES[@]}"
TETHER_LINT_PACKAGES=(clang-tidy-14)

tether_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

tether_install() {
  local missing
  missing=$(tether_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}

tether_install "${TETHER_PACKAGES[@]}"
