#!/usr/bin/env bash
# Builds and starts Orvella. Without a catalog address (--catalog-url or ORVELLA_CATALOG_URL)
# it starts the sample service on 127.0.0.1 and points Orvella at it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
has_url=${ORVELLA_CATALOG_URL:-}
for a in "$@"; do case "$a" in --catalog-url*) has_url=yes;; esac; done
if [ -z "$has_url" ] && [ -x "$BUILD_DIR/tools/sample_service/orvella-sample-service" ]; then
  port_file=$(mktemp)
  "$BUILD_DIR/tools/sample_service/orvella-sample-service" --port-file "$port_file" &
  svc=$!
  trap 'kill $svc 2>/dev/null || true; rm -f "$port_file"' EXIT
  for _ in $(seq 1 100); do [ -s "$port_file" ] && break; sleep 0.1; done
  export ORVELLA_CATALOG_URL="http://127.0.0.1:$(cat "$port_file")"
  echo "Sample catalog service at $ORVELLA_CATALOG_URL"
fi
"$BUILD_DIR/orvella" "$@"
