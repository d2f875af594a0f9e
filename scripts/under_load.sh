#!/usr/bin/env bash
# Runs the window tests with both processors kept busy by stress-ng, as on a machine where other work runs:
# scripts/under_load.sh [ROUNDS [GTEST_FILTER]] (3 rounds of every window test by default). Stops at the first
# round with a failure.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

rounds=${1:-3}
filter=${2:-*}
tests=build/tests/e2e_tests
if [ ! -x "$tests" ]; then
  echo "ERROR: $tests is missing: build it first (scripts/build.sh build)." >&2
  exit 1
fi
if ! command -v stress-ng >/dev/null 2>&1; then
  echo "ERROR: stress-ng is missing: scripts/setup.sh installs it." >&2
  exit 1
fi

stress-ng --cpu 2 --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null' EXIT

for round in $(seq 1 "$rounds"); do
  echo "==> Round $round of $rounds, both processors busy"
  KAVO_PROGRAM_ROOT="$PWD/build" "$tests" --gtest_filter="$filter" 2>&1 | grep --line-buffered -v '^xdotool search'
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "ERROR: round $round failed (exit status $status)." >&2
    exit "$status"
  fi
done
echo "==> $rounds rounds passed under load."
