#!/usr/bin/env bash
# Builds Orvella with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
# A sanitizer build (SANITIZE=1) fails a test on any memory fault or undefined behaviour. Leaks
# are reported at each test's exit but do not fail it yet: the playback tests still end with
# objects that Qt's own caches and the playback fixture keep (LEAKS_FAIL=1 makes them fail).
# The suppressions name system libraries only, never ours.
if [ -n "${SANITIZE:-}" ]; then
  supp=$(realpath scripts/sanitizers)
  export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=0:detect_leaks=1"
  leak_exit=$([ -n "${LEAKS_FAIL:-}" ] && echo 23 || echo 0)
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:exitcode=$leak_exit"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
fi
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" "$@"
