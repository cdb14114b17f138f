#!/usr/bin/env bash
# The Linux tool and the unit tests under valgrind, built without the sanitizers: no error and
# no leak. A failing run prints valgrind's findings and the failed tests' own lines on standard
# output, where a CI log keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build valgrind
cmake --preset linux-plain >/dev/null
cmake --build build/linux-plain -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# run PROGRAM ARGS...: valgrind's exit status; the program's standard output goes to a log.
run() {
  local status=0
  valgrind --quiet --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --suppressions=scripts/valgrind.supp \
    --log-file="$scratch/valgrind.log" "$@" >"$scratch/stdout.log" || status=$?
  return $status
}
failed() {
  echo "valgrind $1: FAILED"
  cat "$scratch/valgrind.log"
  grep -a -B2 -A12 -E '^\[  FAILED|Failure$' "$scratch/stdout.log" | head -n 200 || true
  exit 1
}
# check NAME PROGRAM ARGS... [< input]
check() {
  local name=$1
  shift
  run "$@" || failed "$name"
}
check desksnap ./build/linux-plain/desksnap
echo "valgrind desksnap: clean"
check "desksnap-view json" ./build/linux-plain/desksnap-view json tests/fixtures/windowdesk.report
check "desksnap-view diff" ./build/linux-plain/desksnap-view diff tests/fixtures/windowdesk.report - \
  <tests/fixtures/windowdesk.report
check "desksnap-view html" ./build/linux-plain/desksnap-view html tests/fixtures/windowdesk.report
echo "valgrind desksnap-view: clean"
# The hooks of our layer are process-wide, so the tests run in one process here. Some tests
# print reports to standard output, hence the log. A finding of valgrind fails at once. A test
# that fails without one (valgrind runs the threads one at a time and many times slower) is
# shown and run once more on its own, and fails the step only if it fails again.
tests=./build/linux-plain/tests/desksnap_tests
status=0
run "$tests" --gtest_brief=1 || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 99 ] && failed "unit tests"
  again=$(grep -a -oE '^\[  FAILED  \] [A-Za-z0-9_]+\.[A-Za-z0-9_/]+' "$scratch/stdout.log" |
    awk '{print $NF}' | sort -u | paste -sd: -)
  [ -n "$again" ] || failed "unit tests"
  echo "valgrind unit tests: failed without a valgrind finding: $again"
  grep -a -B2 -A12 -E '^\[  FAILED|Failure$' "$scratch/stdout.log" | head -n 200 || true
  run "$tests" --gtest_brief=1 --gtest_filter="$again" || failed "unit tests, run again"
  echo "valgrind unit tests: passed when run again"
fi
echo "valgrind unit tests: clean"
