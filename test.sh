#!/usr/bin/env bash
# Builds Orvella with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
# A sanitizer build (SANITIZE=1) fails a test on any memory fault or undefined behaviour, and the
# suite on any direct leak of memory our own code allocated (scripts/sanitizers/our_leaks.py reads the
# leak reports of every test once the suite ran). Leaks inside Qt's own caches, whose stacks end in
# Qt, are reported but not counted. The suppressions name system libraries only, never ours.
if [ -n "${SANITIZE:-}" ]; then
  supp=$(realpath scripts/sanitizers)
  export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:detect_leaks=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:exitcode=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
fi
cd "${BUILD_DIR:-build}"
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
if [ -n "${SANITIZE:-}" ]; then
  python3 "$supp/our_leaks.py" Testing/Temporary/LastTest.log || status=1
fi
exit $status
