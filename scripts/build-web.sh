#!/usr/bin/env bash
# Builds the reader for the browser into build/web/: the wasm and its JavaScript loader, with the
# built-in resources and the demo bundle as files beside them, fetched at run time (a new bundle
# needs no new build).
#   scripts/build-web.sh           build
#   scripts/build-web.sh --test    build, then run every unit test compiled to wasm under node, the
#                                  site in headless Chromium (tests/web/site-test.mjs), and the
#                                  desktop tools' reading report there (tests/web/report-test.mjs)
# The libraries come from scripts/build-web-deps.sh (built once, then kept); the demo bundle from the
# desktop build, whose packer and narration tools run on this machine. PICTUREBOOK_JOBS limits the
# build's parallel jobs on a shared machine (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
run_tests=false
[[ "${1:-}" == "--test" ]] && run_tests=true

scripts/setup.sh
scripts/setup.sh scripts/web-packages.txt
# Node 20's own fetch breaks this Emscripten's checks; its optimiser needs Debian's node modules.
export NODE_OPTIONS="--no-experimental-fetch"
export NODE_PATH="/usr/share/nodejs"

jobs="${PICTUREBOOK_JOBS:-$(nproc)}"

started=$SECONDS
scripts/build-web-deps.sh >/dev/null
deps_done=$SECONDS

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target demo_content

cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

site=build/web
rm -rf "$site"
mkdir -p "$site"
cp build/wasm/app/picturebook.js build/wasm/app/picturebook.wasm "$site/"
cp -r build/wasm/app/Resources build/wasm/app/StreamingAssets "$site/"
# The page, its manifest and icons.
cp web/index.html web/bundle-ranges.js web/reader.js web/manifest.webmanifest "$site/"
cp resources/sprites/app/icon.svg "$site/icon.svg"
for size in 192 512; do rsvg-convert -w $size -h $size resources/sprites/app/icon.svg -o "$site/icon-$size.png"; done
# The site's version names the service worker's cache: a new build installs anew.
version=$(cd "$site" && find . -type f ! -name files.json | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
# What the page downloads before the reader starts (and keeps for offline use, in the cache the
# service worker answers from): the program, its loader and every file the reader reads, with sizes for the
# progress bar, and the version; a bundle is marked to be read by ranges.
(cd "$site" && find picturebook.js picturebook.wasm Resources StreamingAssets -type f | LC_ALL=C sort) | node -e '
  const fs = require("fs");
  const paths = fs.readFileSync(0, "utf8").split("\n").filter(Boolean);
  // Bundles are read by ranges (web/bundle-ranges.js), not downloaded whole.
  const files = paths.map((path) => ({path, size: fs.statSync(process.argv[1] + "/" + path).size,
                                      ...(path.startsWith("StreamingAssets/AssetBundles/") ? {ranges: true} : {})}));
  fs.writeFileSync(process.argv[1] + "/files.json", JSON.stringify({version: process.argv[2], files}, null, 1) + "\n");' \
  "$site" "$version"
# The service worker carries the same version, so that a new build replaces the kept one.
sed "s/@SITE_VERSION@/$version/" web/service-worker.js >"$site/service-worker.js"
wasm_gz=$(gzip -9 -c "$site/picturebook.wasm" | wc -c)
js_gz=$(gzip -9 -c "$site/picturebook.js" | wc -c)
echo "build-web: $site: wasm $(stat -c %s "$site/picturebook.wasm") bytes ($wasm_gz gzipped)," \
  "js $(stat -c %s "$site/picturebook.js") bytes ($js_gz gzipped);" \
  "demo bundle $(du -cb "$site/StreamingAssets" | tail -1 | cut -f1) bytes;" \
  "libraries $((deps_done - started)) s, the rest $((SECONDS - deps_done)) s"

# The wasm reader under node and the desktop reader, headless with the same script and clock, must
# write the same screenshots, log and events.
same_run_as_desktop() {
  local out=build/wasm/same-run
  rm -rf "$out"
  mkdir -p "$out/wasm" "$out/desktop"
  printf '%s\n' "wait 2" "screenshot page0.png" "tap Button_Page_Right_Arrow" "wait 2" "screenshot page1.png" \
    "tap 640 200" "wait 1" "screenshot page1-touched.png" "quit" >"$out/script.txt"
  local kind program app
  for kind in wasm desktop; do
    if [[ $kind == wasm ]]; then program=(node build/wasm/app/picturebook_node.js) app=build/wasm/app
    else program=(build/release/app/picturebook) app=build/release/app; fi
    "${program[@]}" --headless --book kiki_en --assets "$app/StreamingAssets" --resources "$app/Resources" \
      --data "$out/$kind/data" --script "$out/script.txt" --screenshot-dir "$out/$kind" --log "$out/$kind/log.txt" \
      --events "$out/$kind/events.jsonl" --clock 2026-03-04T17:06:07 >"$out/$kind/output.txt" 2>&1 \
      || { echo "build-web: the $kind reader failed:"; cat "$out/$kind/output.txt"; return 1; }
  done
  local file
  for file in page0.png page1.png page1-touched.png log.txt events.jsonl; do
    cmp -s "$out/wasm/$file" "$out/desktop/$file" \
      || { echo "build-web: $file differs between the wasm and the desktop reader ($out)"; return 1; }
  done
  echo "build-web: the wasm reader under node wrote the desktop reader's screenshots, log and events"
}

if $run_tests; then
  cmake --build --preset release -j "$jobs" --target picturebook picturebook-events
  same_run_as_desktop
  ctest --preset web -j "$jobs"
  # The site in headless Chromium, against the desktop reader; the packages come from the lockfile.
  # Node's own fetch and Debian's modules are for Emscripten, not for this test.
  env -u NODE_OPTIONS -u NODE_PATH npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null
  env -u NODE_OPTIONS -u NODE_PATH node tests/web/site-test.mjs
  # The reading report picturebook-events writes for educators, opened from its file with no network.
  exec env -u NODE_OPTIONS -u NODE_PATH node tests/web/report-test.mjs
fi
