#!/bin/sh
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own (build-asan/) and runs them headless. A report of
# either stops the test that made it, so a read of freed memory or an
# overflow fails like a wrong result. It takes several times as long as the
# test command, which does not run it. Arguments go to ctest (for example
# -R books to run one subsystem's tests); SANITIZE_TARGETS builds only those
# targets (for example "books_tests mainwindow_tests"); ctest then runs
# only the tests of the programs built.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
. "$root/tools/compiler-cache.sh"
export QT_QPA_PLATFORM=offscreen
# Leaks are looked for too: memory still held at a test program's end and
# reachable from nowhere fails it like any other report.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
jobs=${SANITIZE_JOBS:-$(nproc)}
build="$root/build-asan"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# shellcheck disable=SC2086 # compiler_cache holds several options
# Unoptimised: it compiles in about half the time, and the reports point at
# the lines as written. Without precompiled headers: a file that uses a header
# it does not include fails here rather than in a build that has none.
cmake -S "$root" -B "$build" -G Ninja -DJIBU_BUILD_TESTS=ON -DJIBU_BUILD_BENCH=OFF -DJIBU_BUILD_FUZZERS=OFF \
  -DJIBU_PRECOMPILED_HEADERS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" $compiler_cache
targets=""
for target in ${SANITIZE_TARGETS:-}; do
  targets="$targets --target $target"
done
# shellcheck disable=SC2086 # targets holds several options
cmake --build "$build" -j "$jobs" $targets
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 900 "$@"
