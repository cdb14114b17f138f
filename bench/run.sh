#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints, for every comparison, our figure, the
# peer's figure measured in the same run, and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build bench windows page >&2
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build build/release -j "$jobs" >/dev/null
./build/release/bench/desksnap_bench --benchmark_out=build/release/bench.json \
  --benchmark_out_format=json >&2
echo "== comparisons (Linux)"
python3 bench/ratios.py build/release/bench.json
for compare in bench/compare_*.py; do
  [ -e "$compare" ] && python3 "$compare" build/release
done
cmake --preset windows >/dev/null
cmake --build build/windows -j "$jobs" >/dev/null
source scripts/wine-env.sh
trap wine_stop EXIT
wine_start
echo "== comparisons (Windows target under Wine)"
for compare in bench/wine_*.py; do
  [ -e "$compare" ] && python3 "$compare" build/windows
done
