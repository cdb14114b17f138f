#!/usr/bin/env bash
# Builds every libFuzzer target and runs each for a bounded time from its committed seeds.
# New inputs go to a scratch corpus, never into the committed one. Fails on any finding.
#   fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  started=$SECONDS
  if "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$scratch/" \
      "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    echo "fuzz $name: no finding ($((SECONDS - started))s, $(grep -o 'Done [0-9]* runs' "$scratch/$name.log" | head -1))"
  else
    echo "fuzz $name: FINDING"
    tail -n 40 "$scratch/$name.log"
    for artifact in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
      [ -e "$artifact" ] && { echo "input ($artifact):"; od -c "$artifact" | head -20; }
    done
    status=1
  fi
done
exit $status
