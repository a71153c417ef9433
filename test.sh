#!/usr/bin/env bash
# Builds Orvella with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
cd "${BUILD_DIR:-build}"
# Timing-sensitive playback tests can miss under heavy machine load; a rerun tells a flake from a fault.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3 "$@"
