#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Quick when everything is already there: one question to the package database
# for the whole list, and apt only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qtbase5-dev qtbase5-dev-tools qtbase5-private-dev libqt5x11extras5-dev libqt5sql5-sqlite libsqlite3-dev qtwebengine5-dev
  qttranslations5-l10n
  libjsoncpp-dev libzip-dev libcpp-httplib-dev libqrencode-dev libgsf-1-dev libx11-dev
  qtkeychain-qt5-dev libsecret-1-0 gnome-keyring dbus-daemon
  libboost-thread-dev libboost-serialization-dev libboost-date-time-dev libboost-system-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  7zip xvfb xauth fonts-wqy-microhei sqlite3 curl xdotool trayer python3
)

# One dpkg-query for the whole list (a question a package took seconds at
# every run); a package it does not know is missing too.
declare -A installed=()
while read -r name status; do
  [ "$status" != "install ok installed" ] || installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: the ${#PACKAGES[@]} Debian packages are installed"
else
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
