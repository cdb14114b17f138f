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
# check NAME PROGRAM ARGS... [< input]: the program's standard output goes to a log.
check() {
  local name=$1
  shift
  if valgrind --quiet --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect --suppressions=scripts/valgrind.supp \
      --log-file="$scratch/valgrind.log" "$@" >"$scratch/stdout.log"; then
    return 0
  fi
  echo "valgrind $name: FAILED"
  cat "$scratch/valgrind.log"
  grep -a -B2 -A12 -E '^\[  FAILED|Failure$' "$scratch/stdout.log" | head -n 200 || true
  exit 1
}
check desksnap ./build/linux-plain/desksnap
echo "valgrind desksnap: clean"
check "desksnap-view json" ./build/linux-plain/desksnap-view json tests/fixtures/windowdesk.report
check "desksnap-view diff" ./build/linux-plain/desksnap-view diff tests/fixtures/windowdesk.report - \
  <tests/fixtures/windowdesk.report
check "desksnap-view html" ./build/linux-plain/desksnap-view html tests/fixtures/windowdesk.report
echo "valgrind desksnap-view: clean"
# The hooks of our layer are process-wide, so the tests run in one process here. Some tests
# print reports to standard output, hence the log.
check "unit tests" ./build/linux-plain/tests/desksnap_tests --gtest_brief=1
echo "valgrind unit tests: clean"
