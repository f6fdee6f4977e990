#!/usr/bin/env bash
# Installs everything the build, the tests and the application need on Debian 12.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld clang clang-tools pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  qcoro-qt6-dev
  qt6-httpserver-dev qt6-websockets-dev
  qt6-connectivity-dev qt6-multimedia-dev qt6-positioning-dev
  libsqlite3-dev sqlite3 zlib1g-dev libquazip1-qt6-dev
  libzxing-dev librlottie-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  wkhtmltopdf poppler-utils gzip libxml2-utils
  xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
