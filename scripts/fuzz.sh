#!/usr/bin/env bash
# Builds the fuzz targets (in the "asan" preset: clang, address and undefined-behaviour sanitizers,
# libFuzzer) and runs every one of them, all at once, at most JOBS at a time (default: one per core).
#   scripts/fuzz.sh [SECONDS] [TARGET...]      each target for SECONDS (default 20), from the seeds
#                                              and the corpus earlier runs grew
#   JOBS=3 KEEP_GOING=1 scripts/fuzz.sh 600    a campaign: three at a time, on past every finding
#   scripts/fuzz.sh --runs N [TARGET...]       each target for N inputs (fewer for the slow ones)
#                                              from a fixed random seed, starting from the seeds and
#                                              the kept inputs only: one commit, one result (CI)
# Each target's corpus grows in build/fuzz/corpus/<target>/, seeded from the demo content. An
# input that fails a target is kept in build/fuzz/findings/<target>/ and the run exits 1; once the
# fault is mended, keep the input as fuzz/regressions/<target>/<name> so that the tests replay it.
# A fault known but not mended yet has its input in fuzz/pending/<target>/<name>, with <name>.txt
# beside it whose first line is a piece of its report (a file and line, a function): a finding
# whose report holds it is listed as pending and does not fail the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=""
if [[ "${1:-}" == "--runs" ]]; then
  runs="${2:?--runs needs a number}"
  [[ "$runs" =~ ^[0-9]+$ ]] || { echo "fuzz: --runs needs a number, not $runs"; exit 2; }
  shift 2
  seconds=""
else
  seconds="${1:-20}"
  shift || true
fi
jobs="${JOBS:-$(nproc)}"

scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target fuzzers

programs=build/asan/fuzz
build=build/fuzz
mkdir -p "$build"
python3 fuzz/seeds.py --source . --build build/asan --out "$build/seeds" >/dev/null

if (($#)); then
  targets=("$@")
else
  mapfile -t targets < <(find "$programs" -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f\n' |
                         sed 's/^fuzz_//' | sort)
fi

# What one input may cost before it is a finding: the slowest real input (a book scene of every
# page) takes a tenth of a second, the largest picture or entry the limits allow 64 MiB in one
# piece; an input ten times over either is a hang or an amplification.
per_input_seconds=10
memory_limits=(-rss_limit_mb=1024 -malloc_limit_mb=256)
# A fixed run places memory where it did the last time, since libFuzzer learns from the values the
# code compares, pointers among them; and it checks the total with no thread beside the target's,
# whose allocations would move the target's.
fixed_addresses=()
if [[ -n "$runs" ]]; then
  fixed_addresses=(setarch "$(uname -m)" --addr-no-randomize)
  memory_limits=(-rss_limit_mb=0 -malloc_limit_mb=256)
fi

# The inputs a fixed run gives each target, so that each takes about as long: the book scene builds
# every page of its input, and an SVG is rasterised, at a fraction of the others' speed.
fixed_runs() {
  case "$1" in
    BookScene) echo $((runs / 20)) ;;
    SpriteSvg) echo $((runs / 4)) ;;
    *) echo "$runs" ;;
  esac
}

# The dictionary each target reads.
dictionary() {
  case "$1" in
    BookDescription | TriggerParams | BookScene | JsonHelper) echo book ;;
    ObjectTemplate | Material | Animation | Controller | SpriteSettings) echo asset-json ;;
    Bundle) echo zip ;;
    SpritePng) echo png ;;
    SpriteSvg) echo svg ;;
    AudioWav) echo wav ;;
    AudioOgg) echo ogg ;;
    UsageLog) echo usage-log ;;
    Preferences) echo preferences ;;
    InputScript) echo input-script ;;
    CommandLine) echo command-line ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The test run's suppressions, and the leaks known inside libraries that the fuzzers run on past.
cat tests/lsan.supp fuzz/pending/library-leaks.supp >"$build/lsan.supp"
export LSAN_OPTIONS="suppressions=$PWD/$build/lsan.supp:print_suppressions=0"
mkdir -p "$build/logs"

run() {
  local target="$1" args=() corpus=("$build/corpus/$target" "$build/seeds/$target")
  local dict
  dict="$(dictionary "$target")"
  # A fixed number of inputs from a fixed seed, over a corpus that starts from the same files.
  if [[ -n "$runs" ]]; then
    corpus=("$build/fixed-corpus/$target" "$build/seeds/$target")
    rm -rf "${corpus[0]}"
    [[ -d "fuzz/regressions/$target" ]] && corpus+=("fuzz/regressions/$target")
    # Without rereading the corpus folder every second, which would make the run depend on time.
    args+=(-runs="$(fixed_runs "$target")" -seed=1 -reload=0)
  else
    args+=(-max_total_time="$seconds")
  fi
  mkdir -p "${corpus[0]}" "$build/findings/$target"
  # The targets' scratch folders, left behind by every input that ends the process.
  export TMPDIR="$PWD/$build/tmp/$target"
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  if [[ -n "$runs" ]]; then export PICTUREBOOK_FUZZ_SCRATCH="$TMPDIR/scratch"; else unset PICTUREBOOK_FUZZ_SCRATCH; fi
  [[ -n "$dict" ]] && args+=("-dict=fuzz/dictionaries/$dict.dict")
  # SDL_image's SVG leak is suppressed by the function that called into the library, which only a
  # full stack shows (the fast unwinder stops inside it); the SVG target meets it all the time.
  local options="$ASAN_OPTIONS"
  if [[ "$target" == SpriteSvg ]]; then options+=":fast_unwind_on_malloc=0"; fi
  # Forked: a finding is kept and the campaign goes on.
  [[ "${KEEP_GOING:-}" == 1 ]] && args+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  ASAN_OPTIONS="$options" "${fixed_addresses[@]}" "$programs/fuzz_$target" "${args[@]}" -timeout="$per_input_seconds" \
    "${memory_limits[@]}" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
    "${corpus[@]}" >"$build/logs/$target.log" 2>&1
}

# The pending fault the log reports, if it reports one: any target's, since a fault inside a
# library is met by every target that reaches the library.
pending() {
  local note
  for note in fuzz/pending/*/*.txt; do
    [[ -f "$note" ]] && grep -qF -- "$(head -1 "$note")" "$1" && { echo "${note%.txt}"; return; }
  done
  return 0
}

running=0
for target in "${targets[@]}"; do
  [[ -x "$programs/fuzz_$target" ]] || { echo "fuzz: no target $target"; exit 2; }
  run "$target" &
  if ((++running >= jobs)); then
    wait -n || true
    ((running--))
  fi
done
wait || true

# libFuzzer's own lines tell what happened: a finding, or the final statistics of a clean run.
failed=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [[ "${KEEP_GOING:-}" == 1 ]]; then
    executions=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$log" | tail -1)
    printf 'fuzz: %-16s %12s executions, %s\n' "$target" "${executions:-?}" \
      "$(sed -n 's/.*oom\/timeout\/crash: \([0-9/]*\).*/oom\/timeout\/crash \1/p' "$log" | tail -1)"
    continue
  fi
  known="$(pending "$log")"
  # Leak reports are unwound fast and stop at the first library without frame pointers: the
  # whole stack needs a second, slow run of the input, where a suppressed library leak is seen.
  unit=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
  if [[ -z "$known" && -f "$unit" ]] && grep -q LeakSanitizer "$log"; then
    if ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" "$programs/fuzz_$target" "$unit" >"$log.slow" 2>&1; then
      known="the leak inside a library that fuzz/pending/library-leaks.supp names"
    else
      known="$(pending "$log.slow")"
    fi
  fi
  if [[ -n "$known" ]]; then
    echo "fuzz: $target stopped after ${executions:-?} executions at a pending fault ($known)"
  elif grep -qE '^==[0-9]+==ERROR|^SUMMARY: |Test unit written to' "$log" || [[ -z "$executions" ]]; then
    echo "fuzz: $target FAILED after ${executions:-?} executions (log $log):"
    grep -E '^==[0-9]+==ERROR|^SUMMARY|Test unit written to' "$log" | sed 's/^/  /' || tail -5 "$log"
    # Where the findings folder does not outlive the run (CI), the input itself, to replay.
    if [[ -f "$unit" && $(stat -c %s "$unit") -le 4096 ]]; then echo "  input, base64: $(base64 -w0 "$unit")"; fi
    failed=1
  else
    printf 'fuzz: %-16s %12s executions\n' "$target" "$executions"
  fi
done
exit $failed
