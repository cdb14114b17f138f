#!/usr/bin/env bash
# Builds every libFuzzer target and runs each for a bounded time from its committed seeds, as
# many at once as there are cores. New inputs go to a scratch corpus, never into the committed
# one. Fails on any finding.
#   fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# fuzzone TARGET: runs it; its log, exit status and time go to the scratch folder.
fuzzone() {
  local name started status=0
  name=$(basename "$1")
  mkdir -p "$scratch/$name" "$scratch/$name.artifacts"
  started=$SECONDS
  "$1" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$scratch/$name.artifacts/" \
    "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1 || status=$?
  echo "$status $((SECONDS - started))" >"$scratch/$name.status"
}
targets=(build/fuzz/fuzz/*_fuzz)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzzone "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  read -r code took <"$scratch/$name.status"
  if [ "$code" -eq 0 ]; then
    echo "fuzz $name: no finding (${took}s, $(grep -o 'Done [0-9]* runs' "$scratch/$name.log" | head -1))"
  else
    echo "fuzz $name: FINDING"
    tail -n 40 "$scratch/$name.log"
    for artifact in "$scratch/$name.artifacts"/*; do
      [ -e "$artifact" ] && { echo "input ($artifact):"; od -c "$artifact" | head -20; }
    done
    status=1
  fi
done
exit $status
