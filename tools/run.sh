#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
. "$root/tools/compiler-cache.sh"
# shellcheck disable=SC2086 # compiler_cache holds several options
cmake -S "$root" -B "$root/build" -G Ninja -DJIBU_BUILD_TESTS=OFF -DJIBU_BUILD_BENCH=OFF $compiler_cache
cmake --build "$root/build" --target jibu
exec "$root/build/app/jibu"
