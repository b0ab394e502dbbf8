#!/bin/sh
# Installs what is needed, builds the program, the tests and the benchmarks in
# a build folder of its own (so whatever tools/run.sh or a developer set in
# build/ cannot switch the tests off), runs every test headless and fails when
# none is found, then runs each fuzz target for a bounded time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
. "$root/tools/compiler-cache.sh"
. "$root/tools/phase-clock.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
build="$root/build-test"
# The tests are built optimised but without debug information: the debug
# information and the second round of optimisation took more than half of
# the compile time, and a failing test is rerun in build/ or build-asan/ to be
# looked at in a debugger. NDEBUG stays defined, as in the program users run.
# shellcheck disable=SC2086 # compiler_cache holds several options
cmake -S "$root" -B "$build" -G Ninja -DJIBU_BUILD_TESTS=ON -DJIBU_BUILD_BENCH=ON -DJIBU_BUILD_FUZZERS=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  $compiler_cache
cmake --build "$build" -j "$jobs"
phase_done "build of the program and the tests"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
phase_done "tests"
"$root/tools/fuzz.sh"
