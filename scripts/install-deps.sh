#!/bin/sh
# Installs what is missing on Debian (as root, or with sudo), in one apt step:
#   install-deps.sh          what building and running the programs needs (the run set);
#   install-deps.sh --test   that and what the tests, the sanitizer build and the fuzzers need.
set -eu
# Building, running, the completion sound through the sound server (GStreamer's PulseAudio output), and
# the index's book and web buttons (xdg-open, from xdg-utils). libxkbcommon-dev is
# what Qt's configuration looks for (XKB) at every configure.
run_packages="cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev libqt6multimedia6 libxkbcommon-dev \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio fonts-dejavu-core fonts-liberation fonts-comic-neue \
  xdg-utils"
# The tests: a virtual X display with a window manager and its tools, process tools, the cross resource
# compiler, PDF readers; a private sound server and the tools that record and decode what it plays;
# clang with libFuzzer for the fuzzers.
test_packages="xvfb xauth xdotool x11-utils openbox procps binutils-mingw-w64-x86-64 poppler-utils qpdf \
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3 clang libclang-rt-dev"
case "${1:-}" in
    "") packages=$run_packages ;;
    --test) packages="$run_packages $test_packages" ;;
    *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac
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
