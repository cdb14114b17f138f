#!/usr/bin/env bash
# Installs what is missing and runs every test: the unit tests natively with the sanitizers,
# the same tests for 32-bit Windows under Wine, the end-to-end checks of desksnap.exe, and the
# release archives as a user installs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build windows fuzz valgrind page
jobs=$(nproc)
# The test that switches the log file off and on while threads write: a hang or a lost text
# shows only now and then, so it runs 20 times in a row on each target.
logswitch='logfixture.SwitchingTheLogUnderWritersHangsNobody'

step() { printf '\n== %s\n' "$*"; }
started=$SECONDS
timed() { printf '   (%ds)\n' $((SECONDS - started)); started=$SECONDS; }

step "Linux: build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux >/dev/null
cmake --build build/linux -j "$jobs"
step "Linux: unit tests"
ctest --test-dir build/linux --output-on-failure -j "$jobs"
timed
step "Linux: switching the log file under writers, 20 runs in a row"
build/linux/tests/desksnap_tests --gtest_filter="$logswitch" --gtest_repeat=20 --gtest_brief=1
timed

step "Linux: the plain CMake build, as from the source archive (default generator, no presets)"
# A debug build, which valgrind runs below.
env -u CMAKE_GENERATOR cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/plain -j "$jobs" >/dev/null
ctest --test-dir build/plain --output-on-failure -j "$jobs"
timed

step "Linux: ThreadSanitizer on the threaded tests (log file, mutex, thread ids, extended report)"
cmake --preset linux-tsan >/dev/null
cmake --build build/linux-tsan -j "$jobs" --target desksnap_tests
# A report makes the run exit non-zero.
TSAN_OPTIONS="halt_on_error=1" build/linux-tsan/tests/desksnap_tests \
  --gtest_filter='logfixture.*:Mutex.*:ThreadIds.*:Extended.*' --gtest_brief=1
timed

step "Linux: valgrind on the tool and the unit tests"
scripts/valgrind.sh build/plain
timed

step "Linux: fuzzers, ${FUZZ_SECONDS:-30}s each from the committed seeds"
fuzz/run.sh "${FUZZ_SECONDS:-30}"
timed

step "Windows: build"
cmake --preset windows >/dev/null
cmake --build build/windows -j "$jobs"
source scripts/wine-env.sh
trap wine_stop EXIT
wine_start
# Runs the Windows unit tests under Wine within `limit` seconds. The whole output goes to a log;
# shown are the failures and the totals. A run that outlives its limit shows the test under way
# and the stacks of its threads and the desktop's, and is ended. A failed test fails the step.
# A hang is run once more: one that hangs again fails the step, one that passes then is named
# again at the end of the run, so that a rare hang is seen and not lost.
hungonce=""
winetests() {
  local name=$1 limit=$2
  shift 2
  local attempt status
  for attempt in 1 2; do
    status=0
    winetestrun "$name" "$limit" "$@" || status=$?
    [ "$status" -eq 0 ] && return 0
    if [ "$status" -ne 124 ] && [ "$status" -ne 137 ]; then
      echo "$name: failed ($status)"
      exit 1
    fi
    echo "$name: hung (attempt $attempt)"
    [ "$attempt" -eq 1 ] || break
    hungonce="$hungonce $name ($(lasttest "$name"))"
    # Once more on a new Wine server and display.
    wine_stop
    wine_start
  done
  exit 1
}
# The log of a run by its name, and the test that it shows under way last.
runlog() { echo "build/windows/$1.log"; }
lasttest() {
  tr -d '\r' <"$(runlog "$1")" | grep '^\[ RUN ' | tail -n 1 | sed 's/^\[ RUN *\] //'
}
winetestrun() {
  local name=$1 limit=$2
  shift 2
  local log
  log=$(runlog "$name")
  local status=0
  timeout -k 10 "$limit" wine build/windows/tests/desksnap_tests.exe "$@" >"$log" 2>&1 &
  local runner=$!
  local waited=0
  while kill -0 "$runner" 2>/dev/null && [ "$waited" -lt $((limit - 30)) ]; do
    sleep 5
    waited=$((waited + 5))
  done
  if kill -0 "$runner" 2>/dev/null; then
    echo "still running after ${waited}s: $(lasttest "$name")"
    # The stacks of the tests' threads: the Unix side (where a lock of Wine's own waits), then
    # the Windows side, with those of the desktop, whose windows the tests ask.
    local program
    program=$(pgrep -P "$runner" | head -n 1)
    [ -z "$program" ] || timeout 60 gdb -p "$program" -batch -ex "thread apply all bt 20" 2>&1 \
      | grep -E '^Thread |^#' || true
    timeout 25 winedbg --command "bt all" 2>&1 | tr -d '\r' \
      | awk '/^Backtracing for thread/ { shown = /desksnap_tests|explorer/ } shown' || true
  fi
  wait "$runner" || status=$?
  tr -d '\r' <"$log" | grep -v -e '^\[ RUN ' -e '^\[       OK \]' -e '^\[----------\]' -e '^$' || true
  return "$status"
}
step "Windows: unit tests under Wine"
winetests unit-tests 900
timed
step "Windows: switching the log file under writers, 20 runs in a row under Wine"
winetests log-switching 600 --gtest_filter="$logswitch" --gtest_repeat=20
timed

step "Windows: end-to-end checks under Wine"
for check in tests/e2e/*_check.py; do
  python3 "$check" build/windows
done
timed

step "Page: pages of the Wine desktops in headless Chromium"
tests/page/run.sh build/windows build/linux/desksnap-view
timed

step "Packages: the archives, and a user's program built against each installed form"
DISPLAY_FOR_WINE=$DISPLAY scripts/consumer-test.sh
timed
echo
[ -z "$hungonce" ] || echo "hung once and passed when run again (stacks above):$hungonce"
echo "all tests passed"
