#!/usr/bin/env bash
# Builds Orvella with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" "$@"
