#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# The random seed is fixed so a run here repeats a run elsewhere: what the
# test command finds can be found again, and a longer local run with the
# same seed covers what a shorter one does.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
. "$root/tools/compiler-cache.sh"
# shellcheck disable=SC2086 # compiler_cache holds several options
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
  -DJIBU_BUILD_FUZZERS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $compiler_cache
cmake --build "$root/build-fuzz" -j "$(nproc)" --target fuzzers
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $name for ${seconds}s"
  "$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" $seeds
done
