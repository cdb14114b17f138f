#!/usr/bin/env bash
# The Linux tool and the unit tests under valgrind, built without the sanitizers: no error and
# no leak. A failing run prints valgrind's findings and the failed tests' own lines on standard
# output, where a CI log keeps them.
#   scripts/valgrind.sh [BUILD_DIR]   a debug build without sanitizers; by default the
#                                     linux-plain preset's, configured and built here
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build valgrind
build=${1:-build/linux-plain}
[ $# -gt 0 ] || cmake --preset linux-plain >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# run LOGS PROGRAM ARGS...: valgrind's exit status; valgrind's findings go to LOGS/valgrind.log,
# the program's standard output to LOGS/stdout.log.
run() {
  local logs=$1 status=0
  shift
  mkdir -p "$logs"
  valgrind --quiet --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --suppressions=scripts/valgrind.supp \
    --log-file="$logs/valgrind.log" "$@" >"$logs/stdout.log" || status=$?
  return $status
}
shown() { grep -a -B2 -A12 -E '^\[  FAILED|Failure$' "$1/stdout.log" | head -n 200 || true; }
failed() {
  echo "valgrind $1: FAILED"
  cat "$2/valgrind.log"
  shown "$2"
  exit 1
}
# check NAME PROGRAM ARGS... [< input]
check() {
  local name=$1
  shift
  run "$scratch/tool" "$@" || failed "$name" "$scratch/tool"
}
check desksnap "$build/desksnap"
echo "valgrind desksnap: clean"
check "desksnap-view json" "$build/desksnap-view" json tests/fixtures/windowdesk.report
check "desksnap-view diff" "$build/desksnap-view" diff tests/fixtures/windowdesk.report - \
  <tests/fixtures/windowdesk.report
check "desksnap-view html" "$build/desksnap-view" html tests/fixtures/windowdesk.report
echo "valgrind desksnap-view: clean"
# The hooks of our layer are process-wide, so the tests run in processes of their own, one shard
# of the suite each, as many at once as there are cores (valgrind runs a program's threads on
# one). A few tests take a minute or more under valgrind; four shards a core keep the cores
# about equally busy. Some tests print reports to standard output, hence the logs. A finding of
# valgrind fails at once. A test that fails without one (valgrind runs the threads one at a time
# and many times slower) is shown and run once more on its own, and fails the step only if it
# fails again.
tests=$build/tests/desksnap_tests
shards=$((4 * $(nproc)))
for ((shard = 0; shard < shards; shard++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  (
    status=0
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      run "$scratch/shard$shard" "$tests" --gtest_brief=1 || status=$?
    echo "$status" >"$scratch/shard$shard/status"
  ) &
done
wait
again=""
for ((shard = 0; shard < shards; shard++)); do
  logs=$scratch/shard$shard
  status=$(cat "$logs/status")
  [ "$status" -eq 0 ] && continue
  [ "$status" -eq 99 ] && failed "unit tests" "$logs"
  failures=$(grep -a -oE '^\[  FAILED  \] [A-Za-z0-9_]+\.[A-Za-z0-9_/]+' "$logs/stdout.log" |
    awk '{print $NF}' | sort -u | paste -sd: -)
  [ -n "$failures" ] || failed "unit tests" "$logs"
  echo "valgrind unit tests: failed without a valgrind finding: $failures"
  shown "$logs"
  again=${again:+$again:}$failures
done
if [ -n "$again" ]; then
  run "$scratch/again" "$tests" --gtest_brief=1 --gtest_filter="$again" ||
    failed "unit tests, run again" "$scratch/again"
  echo "valgrind unit tests: passed when run again"
fi
echo "valgrind unit tests: clean"
