#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}: scripts/build.sh [target ...], everything when no
# target is named.
#
# Ninja, not Make: with Qt 6.4 under Unix Makefiles the QML module's metatypes collection is a
# target that always runs and rewrites its file list, so every build redid the QML type
# registration, the qmlcachegen of every QML file and some 66 compiles. Ninja's build uses
# depfiles and restat there: a build with no change runs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
  echo "Re-creating $BUILD_DIR for Ninja (it was set up for another generator)"
  rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
fi
# ccache where it is installed: a second build folder of the same sources (a fresh clone)
# then reuses the objects instead of compiling them again.
source scripts/compiler_launcher.sh
# SANITIZE=1: the checking build, with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer. Unoptimised: the instrumented code takes the optimiser twice the
# time of plain code, and at -O0 the whole build (on two cores, the CI's) costs about a third
# less, for tests that spend their time in Qt, libmpv and SQLite rather than in our code. The
# flags are always given, so a folder switches cleanly between the two kinds.
#
# The checking build compiles with clang where it is installed: at -O0 with both sanitizers it
# takes about half the CPU time of g++ on our coroutine-heavy files, which on two cores is most of
# a CI run. Its -Wall -Wextra set is the one that fails the build there. clang 14 cannot emit the
# function-type check for coroutine code ("Cannot represent a difference across sections"), and
# g++ has no such check at all, so that one is left out. CXX picks another compiler.
COMPILER=()
if [ -n "${SANITIZE:-}" ]; then
  SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CXX=${CXX:-$(command -v clang++ || true)}
  case "$(basename "${CXX:-c++}")" in clang++*) SAN="$SAN -fno-sanitize=function" ;; esac
  [ -n "$CXX" ] && COMPILER=(-DCMAKE_CXX_COMPILER="$CXX")
  FLAVOUR=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_CXX_FLAGS="$SAN"
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" -DORVELLA_QML_BYTECODE_ONLY=ON)
else
  FLAVOUR=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
    -DCMAKE_SHARED_LINKER_FLAGS= -DORVELLA_QML_BYTECODE_ONLY=OFF)
fi
# A folder set up for another compiler starts afresh: CMake keeps the first one it found.
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  want=$(realpath "${CXX:-$(command -v c++)}" 2>/dev/null || true)
  have=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
  if [ -n "$want" ] && [ "$(realpath "$have" 2>/dev/null)" != "$want" ]; then
    echo "Re-creating $BUILD_DIR for $want (it was set up for $have)"
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
fi
cmake -G Ninja -S . -B "$BUILD_DIR" "${COMPILER[@]}" "${FLAVOUR[@]}" "${LAUNCHER[@]}" ${ORVELLA_CMAKE_ARGS:-} >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" "${targets[@]}"
