#!/bin/sh
# Installs what is missing, builds everything and runs every test: a short run of each fuzzer, the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the suite itself.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
./scripts/fuzz.sh 5
./scripts/sanitize.sh
unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)"
