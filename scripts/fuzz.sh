#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang into ${FUZZ_BUILD_DIR:-build-fuzz} and runs
# each for a while on its seed corpus: scripts/fuzz.sh [seconds per harness] [harness ...].
# What a run finds (a crash, a sanitizer report, a time-out) fails the script; the input is
# left as crash-*/leak-*/timeout-* in the build folder. New inputs a run discovers stay in the
# build folder's corpus, not in the repository's seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
shift || true
ROOT=$(pwd)
BUILD=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/deps.sh installs it); harnesses not built" >&2
  exit 1
fi
source scripts/compiler_launcher.sh
# Line tables are all a finding's report needs (file and line of each frame), and cost less to
# compile than full debug information.
cmake -G Ninja -S fuzz -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j"${FUZZ_JOBS:-$(nproc)}"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do harnesses+=("$(basename "$d")"); done
fi
# Leaks inside Qt's own caches at exit are not ours; memory faults and undefined behaviour are.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# The harnesses run side by side, one per core (FUZZ_JOBS), each on one core: a run is bounded by
# its time, so this shortens the stage and costs no coverage.
run_one() {
  local h=$1 work="$BUILD/corpus/$1" log="$BUILD/$1.log"
  mkdir -p "$work"
  if ! (cd "$BUILD" && "./$h" -max_total_time="$SECONDS_EACH" -timeout=60 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "$work" "$ROOT/fuzz/corpus/$h") >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $h found a fault (input and log in $BUILD)" >&2
    return 1
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  echo "fuzz: $h ran ${runs:-?} inputs in ${SECONDS_EACH}s, nothing found"
}
slots=${FUZZ_JOBS:-$(nproc)}
failed=0
running=0
for h in "${harnesses[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$h" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
