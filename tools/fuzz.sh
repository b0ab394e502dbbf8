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
# A finding is printed whole (base64) where it is small enough to paste back
# into a file, so a run on another machine can be reproduced from its log.
largest_printed=65536
print_findings() {
  for finding in "$1"/*; do
    [ -f "$finding" ] || continue
    size=$(wc -c <"$finding" | tr -d ' ')
    echo "finding $(basename "$finding") ($size bytes) of $2:"
    if [ "$size" -le "$largest_printed" ]; then
      echo "----- begin base64 -----"
      base64 "$finding"
      echo "----- end base64 -----"
    else
      echo "too large to print; sha256 $(sha256sum "$finding" | cut -d ' ' -f 1)"
    fi
  done
}
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  findings="$root/build-fuzz/findings/$name"
  rm -rf "$findings"
  mkdir -p "$findings"
  seeds="$root/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $name for ${seconds}s"
  status=0
  "$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$corpus" $seeds || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name stopped on a finding (exit status $status); its report is above"
    print_findings "$findings" "$name"
    exit "$status"
  fi
done
