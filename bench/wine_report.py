"""desksnap.exe under Wine against a bare program that makes the same platform calls for the same
desktop and writes nothing (tests/e2e/barewalk.exe), on the known desktop of
tests/e2e/windowdesk.exe with 1000 more windows.

Takes the Windows build folder and runs inside the Wine environment:

    source scripts/wine-env.sh; wine_start
    python3 bench/wine_report.py build/windows
    wine_stop

Each program runs 7 times, alternating, its standard output into a pipe; the median wall time
counts (Wine's process start included on both sides).
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from wineharness import Helper, program  # noqa: E402

RUNS = 7
# More top-level windows of the test program, 3 children each: the walk then weighs more
# beside Wine's process start and the two atom listings.
TREES = 250


def timed(exe):
    started = time.perf_counter()
    # The report goes into a pipe, as when a user pipes it on (bench/wine_devnull.py compares
    # /dev/null, a character device, with a file).
    result = subprocess.run(["wine", exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - started
    if result.returncode != 0:
        sys.exit(f"{exe} exited with {result.returncode}")
    return elapsed


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    ours_exe = program(builddir, "desksnap")
    bare_exe = program(builddir, "barewalk")
    helper = Helper(program(builddir, "windowdesk"), str(TREES))
    ours, bare = [], []
    try:
        helper.wait_ready()
        timed(bare_exe)  # the first start of a program under Wine pays for loading
        for _ in range(RUNS):
            ours.append(timed(ours_exe))
            bare.append(timed(bare_exe))
    finally:
        helper.finish()
    a, b = statistics.median(ours), statistics.median(bare)
    print(f"desksnap.exe vs bare calls, known desktop + {TREES * 4} windows, s  ours={a:.3f} "
          f"peer={b:.3f} ratio={a / b:.3f} (ours/peer in time)")


if __name__ == "__main__":
    main()
