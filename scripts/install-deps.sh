#!/bin/sh
# Installs what is missing on Debian (as root, or with sudo), in one apt step:
#   install-deps.sh          what building and running the programs needs (the run set);
#   install-deps.sh --test   that and what the tests, the sanitizer build and the fuzzers need.
# It never removes a package: where apt would remove one, it stops before changing anything and says
# what would go and why.
set -eu
me=install-deps.sh
installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}
# Building, running (on X or Wayland), the completion sound through the sound server (GStreamer's
# PulseAudio output), and the index's book and web buttons (xdg-open, from xdg-utils). libxkbcommon-dev is
# what Qt's configuration looks for (XKB) at every configure.
run_packages="cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev libqt6multimedia6 libxkbcommon-dev qt6-wayland \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio fonts-dejavu-core fonts-liberation fonts-comic-neue \
  xdg-utils"
# The sound test's private server is of the kind the system has: where PipeWire serves the PulseAudio
# protocol (a desktop's usual sound server, which cannot stand beside PulseAudio), a PipeWire of the
# test's own with its session manager; elsewhere a PulseAudio of its own.
if installed pipewire-pulse && ! installed pulseaudio; then
    sound_server="pipewire pipewire-pulse wireplumber"
else
    sound_server="pulseaudio"
fi
# The tests: a virtual X display with a window manager and its tools, process tools, the cross resource
# compiler, PDF readers; a private sound server and the tools that record and decode what it plays;
# clang with libFuzzer for the fuzzers.
test_packages="xvfb xauth xdotool x11-utils openbox procps binutils-mingw-w64-x86-64 poppler-utils qpdf \
  $sound_server pulseaudio-utils sox libsox-fmt-mp3 clang libclang-rt-dev"
case "${1:-}" in
    "") packages=$run_packages ;;
    --test) packages="$run_packages $test_packages" ;;
    *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac
missing=""
for p in $packages; do
    installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "$me: packages missing: $(echo $missing | wc -w); installing them needs root: run this as root, or install sudo" >&2
        exit 1
    fi
    sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# What apt would do, asked first: where it would remove anything, nothing is installed.
plan=$(LC_ALL=C apt-get install -s -q --no-install-recommends $missing) || {
    echo "$me: apt cannot install:$missing" >&2
    exit 1
}
removed=$(printf '%s\n' "$plan" | awk '$1 == "Remv" { print $2 }')
if [ -n "$removed" ]; then
    new=$(printf '%s\n' "$plan" | awk '$1 == "Inst" { print $2 }')
    # Why each would go: it conflicts with (or breaks) a package to be installed, or one of those
    # conflicts with it; else it depends on a package that goes. Pairs "package other" of every
    # Conflicts and Breaks of the packages concerned, in both directions:
    pairs=$(apt-cache show --no-all-versions $new $removed 2>/dev/null | awk '
        /^Package: / { pkg = $2 }
        /^(Conflicts|Breaks): / {
            sub(/^[A-Za-z]+: /, ""); n = split($0, rel, /[,|]/)
            for (i = 1; i <= n; i++) { split(rel[i], w, " "); sub(/:.*/, "", w[1]); print pkg, w[1]; print w[1], pkg }
        }' | sort -u)
    why=""
    for r in $removed; do
        reason="depends on a package that would go"
        for n in $new; do
            if printf '%s\n' "$pairs" | grep -qx "$r $n"; then
                reason="conflicts with $n"
                break
            fi
        done
        why="${why:+$why, }$r ($reason)"
    done
    echo "$me: stopped, nothing changed: installing the missing packages would remove $why" >&2
    exit 1
fi
$sudo apt-get install -y -q --no-install-recommends --no-remove $missing
