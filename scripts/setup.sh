#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the benchmarks use (Ardour's
# headless tools, a JACK server and Xvfb run the plug-in and the desktop program in the tests;
# the desktop opener shows the manual and the preset folder).
# With --if-needed it installs only when one of them is missing, so the build and test scripts
# can call it on every run and still work on their own on a fresh machine.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  juce-modules-source fst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libcurl4-gnutls-dev libgtk-3-dev libwebkit2gtk-4.0-dev libgl-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  ardour jackd2 xvfb xdotool openbox x11-utils fonts-dejavu-core
  xdg-utils
)
if [ "${1:-}" = "--if-needed" ]; then
  # One line per installed package; an unknown one makes dpkg-query fail.
  if statuses=$(dpkg-query -W -f='${db:Status-Status}\n' "${packages[@]}" 2>/dev/null) &&
     [ "$(grep -cx installed <<<"$statuses")" -eq "${#packages[@]}" ]; then
    exit 0
  fi
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
