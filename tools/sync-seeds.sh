#!/bin/bash
# Runs the randomized test of several computers on one book over many seeds
# and prints which seeds found which faults.
#
#   tools/sync-seeds.sh [-j jobs] [-b build folder] <computers 1|2|4> <first seed> <count>
#
# Each seed runs as its own process (its peers are processes of their own),
# `jobs` of them at a time (default 3); the output of each is kept in
# <build folder>/sync-seeds/<computers>-<seed>.log. Exits 1 when any seed
# found a fault or did not finish.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=3
build="$root/build-test"
while getopts j:b: option; do
  case $option in
  j) jobs=$OPTARG ;;
  b) build=$OPTARG ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 3 ]; then
  echo "usage: $0 [-j jobs] [-b build folder] <computers 1|2|4> <first seed> <count>" >&2
  exit 2
fi
computers=$1 first=$2 count=$3
case $computers in
1) name=OneComputer ;;
2) name=TwoComputers ;;
4) name=FourComputers ;;
*) echo "computers: 1, 2 or 4" >&2; exit 2 ;;
esac
binary="$build/tests/mainwindow/mainwindow_tests"
[ -x "$binary" ] || { echo "no $binary: build the tests first" >&2; exit 2; }
logs="$build/sync-seeds"
mkdir -p "$logs"

# One seed: its log, and one line "<seed> ok|FAULTS <kinds>|UNFINISHED".
run_seed() {
  log="$logs/$computers-$1.log"
  QT_QPA_PLATFORM=offscreen JIBU_SYNC_PEERS_RANDOM=1 JIBU_SYNC_PEERS_SEED=$1 \
    "$binary" --gtest_filter="SyncPeersRandomTest.$name" >"$log" 2>&1 || true
  line=$(grep -a "^\[ random   \] $computers computers, seed $1:" "$log" | tail -n 1)
  if [ -z "$line" ]; then
    echo "$1 UNFINISHED"
  elif echo "$line" | grep -q "Faults: Not judged"; then
    echo "$1 ok"
  else
    # "Faults: kind n; kind n; Not judged: ..." → "kind n; kind n;"
    echo "$1 FAULTS $(echo "$line" | sed 's/.*Faults: //; s/ Not judged:.*//')"
  fi
}

results="$logs/$computers-$first-$count.txt"
export -f run_seed
export logs binary computers name
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'run_seed {}' | sort -n | tee "$results"

faulty=$(grep -c -v " ok$" "$results" || true)
echo "$computers computers, seeds $first..$((first + count - 1)): $count runs, $faulty with faults or unfinished"
# Each kind of fault with the seeds that found it.
grep " FAULTS " "$results" | while read -r seed _ kinds; do
  echo "$kinds" | tr ';' '\n' | sed 's/^ *//; s/ [0-9]*$//' | grep . | sed "s/\$/	$seed/"
done | sort | awk -F'\t' '{ seeds[$1] = seeds[$1] " " $2 } END { for (k in seeds) print "  " k ":" seeds[k] }'
grep " UNFINISHED$" "$results" | sed 's/ UNFINISHED$//' | tr '\n' ' ' | sed 's/^./  unfinished: &/; s/ $/\n/' || true
[ "$faulty" -eq 0 ]
