#!/bin/sh
# Installs what is needed, builds the program, the tests and the benchmarks in
# a build folder of its own (so whatever tools/run.sh or a developer set in
# build/ cannot switch the tests off), runs every test headless and fails when
# none is found, then runs each fuzz target for a bounded time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
. "$root/tools/compiler-cache.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
build="$root/build-test"
# shellcheck disable=SC2086 # compiler_cache holds several options
cmake -S "$root" -B "$build" -G Ninja -DJIBU_BUILD_TESTS=ON -DJIBU_BUILD_BENCH=ON -DJIBU_BUILD_FUZZERS=OFF \
  $compiler_cache
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
"$root/tools/fuzz.sh"
