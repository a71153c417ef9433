#!/usr/bin/env bash
# Builds and starts Orvella. Without a catalog address (--catalog-url or ORVELLA_CATALOG_URL)
# it starts the sample service on 127.0.0.1 and points Orvella at it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Only what is started here: the tests and benchmarks are ./test.sh's.
BUILD_DIR=$BUILD_DIR scripts/build.sh orvella orvella-sample-service
has_url=${ORVELLA_CATALOG_URL:-}
for a in "$@"; do case "$a" in --catalog-url*) has_url=yes;; esac; done
if [ -z "$has_url" ] && [ -x "$BUILD_DIR/tools/sample_service/orvella-sample-service" ]; then
  port_file=$(mktemp)
  svc=
  trap '[ -n "$svc" ] && kill $svc 2>/dev/null; rm -f "$port_file"' EXIT
  # Starts the service and waits for its port; fails when it exits first (its port is taken).
  start_service() {
    "$BUILD_DIR/tools/sample_service/orvella-sample-service" --port-file "$port_file" "$@" &
    svc=$!
    for _ in $(seq 1 100); do
      [ -s "$port_file" ] && return 0
      kill -0 "$svc" 2>/dev/null || { wait "$svc" 2>/dev/null || true; svc=; return 1; }
      sleep 0.1
    done
    kill "$svc" 2>/dev/null || true
    svc=
    return 1
  }
  # The about page's contact image is a fixed address of the build; when it names a port of
  # this machine the service is started there, so the image loads.
  image_port=$(sed -n 's|^ORVELLA_CONTACT_IMAGE_URL:[A-Z]*=http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' \
    "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
  if [ -z "$image_port" ] || ! start_service --port "$image_port"; then
    [ -n "$image_port" ] && echo "Port $image_port is taken: the about page's contact image will not load"
    start_service || { echo "The sample service did not start" >&2; exit 1; }
  fi
  export ORVELLA_CATALOG_URL="http://127.0.0.1:$(cat "$port_file")"
  echo "Sample catalog service at $ORVELLA_CATALOG_URL"
fi
"$BUILD_DIR/orvella" "$@"
