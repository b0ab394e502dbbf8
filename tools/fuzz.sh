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
. "$root/tools/phase-clock.sh"
# Line tables are all a sanitizer's report needs to name file and line.
# shellcheck disable=SC2086 # compiler_cache holds several options
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DJIBU_BUILD_FUZZERS=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only -DNDEBUG" $compiler_cache
cmake --build "$root/build-fuzz" -j "$(nproc)" --target fuzzers
phase_done "fuzz build"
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
# Each target runs for its full time, as many side by side as there are
# cores (each libFuzzer run is one thread), its output kept in a log of its
# own and printed whole when the run ends, so reports do not interleave.
jobs=$(nproc)
logs="$root/build-fuzz/logs"
mkdir -p "$logs"
fuzz_one() {
  name=$(basename "$1")
  corpus="$root/build-fuzz/corpus/$name"
  findings="$root/build-fuzz/findings/$name"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  seeds="$root/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  status=0
  # shellcheck disable=SC2086 # no seeds folder adds no argument
  "$1" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$corpus" $seeds >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
}
report_one() {
  name=$1
  echo "fuzzed $name for ${seconds}s"
  cat "$logs/$name.log"
  status=$(cat "$logs/$name.status")
  if [ "$status" -ne 0 ]; then
    echo "$name stopped on a finding (exit status $status); its report is above"
    print_findings "$root/build-fuzz/findings/$name" "$name"
    failed=$status
  fi
}
failed=0
set -- "$root"/build-fuzz/fuzz/fuzz_*
while [ "$#" -gt 0 ]; do
  batch=""
  while [ "$#" -gt 0 ] && [ "$(echo $batch | wc -w)" -lt "$jobs" ]; do
    if [ -x "$1" ]; then
      echo "fuzzing $(basename "$1") for ${seconds}s"
      fuzz_one "$1" &
      batch="$batch $(basename "$1")"
    fi
    shift
  done
  wait
  for name in $batch; do
    report_one "$name"
  done
  [ "$failed" -eq 0 ] || exit "$failed"
done
phase_done "fuzz runs"
