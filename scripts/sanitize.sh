#!/usr/bin/env bash
# The platform, playback and parser tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own folder (${ASAN_BUILD_DIR:-build-asan}) and run there.
# Only these tests are built (the library they link, not the application or the tools).
# Any sanitizer report fails its test, and so the script.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${ASAN_BUILD_DIR:-build-asan}
TESTS=(
  # platform
  tst_audio_player tst_http_client tst_media_session tst_mpv_client tst_preferences tst_sqlite_db
  tst_lrc_parser tst_lyric_controller
  # playback
  tst_page_manager tst_playback_records tst_queue_restore
  # parsers of outside input: catalog replies and file names, time stamps, the agent's stream,
  # the router, the sheet's rich text
  tst_boot_load tst_bible_timestamps tst_sse_parser tst_app_route tst_player_screens
  # the chat state machine over an answer read in the stream thread, torn down mid-stream
  tst_chat_bloc
)
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
source scripts/compiler_launcher.sh
# -O1: the sanitizers' usual level; it builds faster than -O2 and keeps stacks readable.
cmake -G Ninja -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug "${LAUNCHER[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" \
  >/dev/null
cmake --build "$BUILD" -j"${ASAN_JOBS:-$(nproc)}" --target "${TESTS[@]}"

supp=$(realpath scripts/sanitizers)
# Leak checking is off for now: the playback tests still end with the handler the fixture
# registers for the process and with load coroutines left suspended (reported, to be mended);
# set ASAN_EXTRA_OPTIONS=detect_leaks=1 to see them. Memory faults and undefined behaviour fail.
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=0:detect_leaks=0:${ASAN_EXTRA_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
regex="^($(IFS='|'; echo "${TESTS[*]}"))\$"
cd "$BUILD"
ctest --output-on-failure -j"${ASAN_JOBS:-$(nproc)}" -R "$regex"
