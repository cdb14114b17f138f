#!/usr/bin/env bash
# The Linux tool and the unit tests under valgrind, built without the sanitizers: no error and
# no leak.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build valgrind
cmake --preset linux-plain >/dev/null
cmake --build build/linux-plain -j "$(nproc)" >/dev/null
check="valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect --suppressions=scripts/valgrind.supp"
$check ./build/linux-plain/desksnap >/dev/null
echo "valgrind desksnap: clean"
$check ./build/linux-plain/desksnap-view json tests/fixtures/windowdesk.report >/dev/null
$check ./build/linux-plain/desksnap-view diff tests/fixtures/windowdesk.report - \
  <tests/fixtures/windowdesk.report >/dev/null
echo "valgrind desksnap-view: clean"
# The hooks of our layer are process-wide, so the tests run in one process here.
$check ./build/linux-plain/tests/desksnap_tests --gtest_brief=1 >/dev/null
echo "valgrind unit tests: clean"
