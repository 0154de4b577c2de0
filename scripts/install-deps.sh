#!/bin/sh
# Installs what building, running and testing the programs need on Debian (as root, or with sudo).
set -eu
packages="cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev libqt6multimedia6 \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core fonts-liberation fonts-comic-neue \
  xvfb xauth xdotool x11-utils openbox procps binutils-mingw-w64-x86-64 poppler-utils qpdf"
missing=""
for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends $missing
