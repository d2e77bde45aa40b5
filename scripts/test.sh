#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh            release build (warnings are errors when CI is set)
#   scripts/test.sh asan       the same tests under the address and undefined-behaviour sanitizers
#   scripts/test.sh web        the same tests compiled to WebAssembly, under node (scripts/build-web.sh)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset="${1:-release}"
[[ "$preset" == "web" ]] && exec scripts/build-web.sh --test

scripts/setup.sh

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Tests that need a display get a virtual one.
exec xvfb-run -a -s "-screen 0 1280x800x24" ctest --preset "$preset" -j "$(nproc)"
