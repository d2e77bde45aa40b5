#!/usr/bin/env bash
# Sets up the machine, builds the reader in release and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target picturebook
exec build/release/app/picturebook "$@"
