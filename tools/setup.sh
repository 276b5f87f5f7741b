#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Quick when everything is already there: it only asks apt when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qtbase5-dev qtbase5-dev-tools qtbase5-private-dev libqt5x11extras5-dev libqt5sql5-sqlite libsqlite3-dev qtwebengine5-dev
  libjsoncpp-dev libzip-dev libcpp-httplib-dev libqrencode-dev libgsf-1-dev libx11-dev
  qtkeychain-qt5-dev libsecret-1-0 gnome-keyring dbus-daemon
  libboost-thread-dev libboost-serialization-dev libboost-date-time-dev libboost-system-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  7zip xvfb xauth fonts-wqy-microhei sqlite3 curl xdotool trayer python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
