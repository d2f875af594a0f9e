#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs each (or the named ones) for the given number of seconds (default 60):
#   scripts/fuzz.sh [seconds [target...]]
# New inputs go to build-fuzz/corpus/<target>; a crash input is written to build-fuzz/crashes/<target>/
# (copy it to fuzz/crashes/<target>/ so that the test suite replays it). Prints the executions per target.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
folder=build-fuzz

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$folder"
echo "==> Building the fuzz targets in $folder"
if ! cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
     -DCMAKE_CXX_COMPILER=clang++ -DKAVO_FUZZ=ON -DKAVO_BUILD_TESTS=OFF "${launcher[@]}" >"$folder/configure.log" 2>&1; then
  cat "$folder/configure.log" >&2
  echo "ERROR: configuring the fuzz build failed (log above)." >&2
  exit 1
fi
if ! cmake --build "$folder" -j 2 --target kavo_fuzz_all; then
  echo "ERROR: the fuzz build failed (errors above)." >&2
  exit 1
fi

targets=${*:-$(sed -n 's/^  X(\([a-z0-9_]*\), .*/\1/p' fuzz/FuzzTargets.h)}
status=0
summary=()
for target in $targets; do
  corpus="$folder/corpus/$target"
  crashes="$folder/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  echo "==> fuzz_$target for ${seconds}s"
  log="$folder/fuzz_$target.log"
  "$folder/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$result" -ne 0 ]; then
    status=1
    tail -40 "$log"
    summary+=("$target: FAILED after ${runs:-?} executions (inputs in $crashes, log $log)")
  else
    summary+=("$target: ${runs:-?} executions, no failure")
  fi
done
echo "==> Fuzzing for ${seconds}s per target:"
printf '  %s\n' "${summary[@]}"
exit $status
