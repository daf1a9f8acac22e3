#!/usr/bin/env bash
# Shared set-up of ./run and ./test: install the missing Debian packages (as root),
# or print the one apt-get line to run, then configure and build a Release build.
set -euo pipefail

TARVELIN_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev qt6-qpa-plugins
  libqt6opengl6-dev libqt6svg6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  libxlsxwriter-dev zlib1g-dev
  libhowardhinnant-date-dev
  libreadstat-dev readstat libzip-dev libexpat1-dev libpugixml-dev
  fonts-liberation
  gstreamer1.0-plugins-good
  desktop-file-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin dpkg-dev file
)

tarvelin_missing_packages() {
  local missing=()
  for p in "${TARVELIN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

tarvelin_install_packages() {
  local missing
  missing=$(tarvelin_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "Some packages are missing. Run this once, then try again:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
}

tarvelin_build() {
  local dir=$1; shift
  cmake -S "$TARVELIN_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
