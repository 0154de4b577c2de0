#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs every
# test there. Any sanitizer report ends the test that made it, and the script fails.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
build=$(pwd)/build-asan
mkdir -p "$build"
# Leaks are looked for, except those of the sound and media libraries that Qt's media player loads
# (sound server client, GStreamer, FFmpeg and the network libraries FFmpeg brings): they leave a few
# blocks behind, more or fewer from run to run, whatever the program does. Likewise the D-Bus client
# library, which Qt's desktop integration opens at start-up: it keeps one 1,032-byte block it never frees.
cat >"$build/lsan.supp" <<'SUPP'
leak:libdbus-1.so
leak:libpulse.so
leak:libglib-2.0.so
leak:libgst
leak:libavcodec.so
leak:libavformat.so
leak:libavutil.so
leak:libsrt-gnutls.so
SUPP
# The build runs its own tools (pictures, companion book), instrumented too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$build/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# GCC leaves the check of numbers converted beyond their type's range out of "undefined": asked for here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXIWELL_SANITIZE=ON -DLEXIWELL_BENCH=OFF -DLEXIWELL_TESTS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow"
cmake --build "$build"
unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)"
