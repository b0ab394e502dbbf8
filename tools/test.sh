#!/bin/sh
# Installs what is needed, builds everything and runs every test headless,
# then runs each fuzz target for a bounded time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 300
"$root/tools/fuzz.sh"
