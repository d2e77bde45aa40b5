#!/usr/bin/env bash
# Builds the reader for the browser (scripts/build-web.sh) and serves it on 127.0.0.1; open the
# address it prints. The first visit keeps the reader for offline use (service worker).
#   scripts/run-web.sh [PORT]     (default 8080)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/build-web.sh
exec node scripts/serve-web.mjs build/web "${1:-8080}"
