#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DJIBU_BUILD_TESTS=OFF -DJIBU_BUILD_BENCH=OFF
cmake --build "$root/build" --target jibu
exec "$root/build/app/jibu"
