#!/usr/bin/env bash
# Builds the reader for the browser into build/web/: the wasm and its JavaScript loader, with the
# built-in resources and the demo bundle as files beside them, fetched at run time (a new bundle
# needs no new build).
#   scripts/build-web.sh           build
#   scripts/build-web.sh --test    build, then run every unit test compiled to wasm under node
# The libraries come from scripts/build-web-deps.sh (built once, then kept); the demo bundle from the
# desktop build, whose packer and narration tools run on this machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
run_tests=false
[[ "${1:-}" == "--test" ]] && run_tests=true

scripts/setup.sh
scripts/setup.sh scripts/web-packages.txt
# Node 20's own fetch breaks this Emscripten's checks; its optimiser needs Debian's node modules.
export NODE_OPTIONS="--no-experimental-fetch"
export NODE_PATH="/usr/share/nodejs"

started=$SECONDS
scripts/build-web-deps.sh >/dev/null
deps_done=$SECONDS

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target demo_content

if [[ "${CI:-}" == "true" ]]; then export PICTUREBOOK_WERROR=ON; else export PICTUREBOOK_WERROR="${PICTUREBOOK_WERROR:-OFF}"; fi
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"

site=build/web
rm -rf "$site"
mkdir -p "$site"
cp build/wasm/app/picturebook.js build/wasm/app/picturebook.wasm "$site/"
cp -r build/wasm/app/Resources build/wasm/app/StreamingAssets "$site/"
wasm_gz=$(gzip -9 -c "$site/picturebook.wasm" | wc -c)
js_gz=$(gzip -9 -c "$site/picturebook.js" | wc -c)
echo "build-web: $site: wasm $(stat -c %s "$site/picturebook.wasm") bytes ($wasm_gz gzipped)," \
  "js $(stat -c %s "$site/picturebook.js") bytes ($js_gz gzipped);" \
  "libraries $((deps_done - started)) s, the rest $((SECONDS - deps_done)) s"

if $run_tests; then
  exec ctest --preset web -j "$(nproc)"
fi
