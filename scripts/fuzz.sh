#!/bin/sh
# Builds the fuzzers (clang, libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for the given number of seconds (default 5). Fails if any fuzzer finds a
# crash, a sanitizer report, a broken property, a leak or a hang; the input is kept in
# build-fuzz/artifacts/<fuzzer>/. Inputs found on the way go to build-fuzz/corpus/<fuzzer>/, never to
# the seed corpora under fuzz/corpus/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-5}
root=$(pwd)
build=$root/build-fuzz

# Installs what is missing; nothing when the test command has already installed it.
./scripts/install-deps.sh --test

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DLEXIWELL_FUZZ=ON -DLEXIWELL_TESTS=OFF -DLEXIWELL_BENCH=OFF >/dev/null
cmake --build "$build" --target lexi_fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for name in textfields indexfile definition; do
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    dict=""
    [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
    log=$build/fuzz-$name.log
    if "$build/fuzz/fuzz-$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $dict \
        -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
        runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
        echo "fuzz-$name: $runs in ${seconds} s, no crash"
    else
        status=1
        echo "fuzz-$name: FAILED (see $log)"
        grep -E 'ERROR|property broken|runtime error|Test unit written' "$log" | head -20 || true
    fi
done
exit $status
