#!/usr/bin/env bash
# Builds the benchmarks in the release build and runs them; they print figures and never fail.
#   scripts/bench.sh                 every benchmark program (build/release/bench/bench_*)
#   scripts/bench.sh Tween PageBuild only these (bench/TweenBench.cpp, bench/PageBuildBench.cpp)
# Extra flags for Google Benchmark go in BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_repetitions=9.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target benchmarks

if (($#)); then
  programs=()
  for name in "$@"; do programs+=("build/release/bench/bench_${name%Bench}Bench"); done
else
  mapfile -t programs < <(find build/release/bench -maxdepth 1 -name 'bench_*' -type f -executable | sort)
fi
read -ra extra <<<"${BENCH_ARGS:-}"
for program in "${programs[@]}"; do
  [[ -x "$program" ]] || { echo "bench: no benchmark $program"; exit 2; }
  echo "bench: ${program##*/}"
  "$program" "${extra[@]}"
done
