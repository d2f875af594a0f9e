#!/usr/bin/env bash
# Walks the real player through SEED's random walk of STEPS steps with the built tests, checking it against its
# model after every step: scripts/walk.sh SEED STEPS (e.g. scripts/walk.sh 7 2000). A failing walk is shrunk, and
# the shortest failing list of steps is printed for the replays in tests/e2e/RandomWalkTest.cpp.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

if [ $# -ne 2 ] || ! [[ $1 =~ ^[0-9]+$ ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/walk.sh SEED STEPS   (two whole numbers: the walk's seed and how many steps it takes)" >&2
  exit 2
fi
seed=$1
steps=$2

walks=build/tests/walk_tests
player="build/Kavo FLV Player/kavoflvplayer"
for built in "$walks" "$player"; do
  if [ ! -x "$built" ]; then
    echo "ERROR: $built is missing. Build the player and its tests first, from $PWD:" >&2
    echo "  scripts/build.sh build                               (configures build/ and builds everything)" >&2
    echo "  cmake --build build --target walk_tests -j 2         (when build/ is configured already)" >&2
    exit 1
  fi
done

echo "==> Walking the player $steps steps with seed $seed"
KAVO_WALK_SEED=$seed KAVO_WALK_STEPS=$steps "$walks" --gtest_filter=RandomWalkTest.KeepsEveryInvariantAlongASeededWalk
status=$?
if [ $status -eq 0 ]; then
  echo "==> The walk of $steps steps with seed $seed kept every invariant."
else
  echo "ERROR: the walk of $steps steps with seed $seed failed (exit status $status): the failing step and the" \
       "shortest failing list of steps are printed above." >&2
fi
exit $status
