#!/bin/sh
# Installs what is missing, builds both programs with what they need at run time (the sound module, the
# data, the book; not the tests, the check and review tools and the benchmarks) and starts Part 1
# (Lexiwell) on the display of the session it is started from.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display: set DISPLAY (ssh -X sets it) or WAYLAND_DISPLAY, or use a virtual screen on purpose: xvfb-run -a ./scripts/run.sh (package xvfb)" >&2
    exit 1
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target Lexiwell LexiwellPart2 lexisound lexi_data lexi_book
exec ./build/program/Lexiwell
