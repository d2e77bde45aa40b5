#!/usr/bin/env bash
# Rules the compiler does not check, checked: every C++ file is formatted as .clang-format says,
# and the layers include only downwards (README, "Layout"). Exits 1 and names every breach.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0

mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
unformatted=()
for file in "${sources[@]}"; do
  [[ -f "$file" ]] || continue
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
  echo "check: ${#unformatted[@]} file(s) differ from .clang-format (clang-format -i FILE mends them):"
  printf '  %s\n' "${unformatted[@]}"
  status=1
fi

# Prints the matching lines and fails the check when there are any.
breach() {
  local rule="$1"
  shift
  local found
  found=$(git grep --untracked -nE "$@" || true)
  if [[ -n "$found" ]]; then
    echo "check: $rule:"
    sed 's/^/  /' <<<"$found"
    status=1
  fi
}

breach "the engine includes nothing of the reader, the app or the tools" \
  '^\s*#\s*include\s*"(book|performance|runtime|shelf|session|pages|analytics|app|tools)/' -- 'engine/'
# SDL is the platform: only the backends and the engine's own codecs and fonts speak to it.
breach "SDL is included only in engine/backends/ and the engine's codec, font and path files" \
  '^\s*#\s*include\s*[<"]SDL' -- '*.cpp' '*.h' ':!engine/backends/' \
  ':!engine/assets/ImageCodec.cpp' ':!engine/audio/AudioClip.cpp' ':!engine/text/FontLibrary.cpp' \
  ':!engine/storage/Paths.cpp'

# The reader folders are layers, each its own library linking only the ones below it
# (CMakeLists.txt, README "Layout"): a folder includes only the folders before it in this order,
# never app/ or tools/.
layers=(analytics session shelf book performance runtime pages)
for ((i = 0; i < ${#layers[@]}; i++)); do
  folder=${layers[$i]}
  above=("${layers[@]:$((i + 1))}" app tools)
  below=("${layers[@]:0:$i}")
  pattern=$(IFS='|'; echo "${above[*]}")
  breach "$folder/ includes only ${below[*]:-nothing} of the other folders" \
    "^\s*#\s*include\s*\"($pattern)/" -- "$folder/"
done

exit $status
