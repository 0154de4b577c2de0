#!/bin/sh
# Installs what is missing, builds both programs and starts Part 1 (Lexiwell).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a ./build/program/Lexiwell
fi
exec ./build/program/Lexiwell
