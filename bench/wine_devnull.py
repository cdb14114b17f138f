"""desksnap.exe under Wine into /dev/null against into a file, on the desktop of 5,000 windows
that tests/e2e/hostiledesk.exe builds. /dev/null is a character device, as a console and NUL
are: the runtime keeps such a stream unbuffered unless the program gives it a buffer.

Takes the Windows build folder and runs inside the Wine environment:

    source scripts/wine-env.sh; wine_start
    python3 bench/wine_devnull.py build/windows
    wine_stop

Each side runs 5 times, alternating; the median wall time counts (Wine's process start
included on both sides). The two outputs are compared: the window tree is the same desktop's,
so a difference is only in the handles that a second run cannot change; their sizes must match.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from wineharness import Helper, program  # noqa: E402

RUNS = 5


def timed(exe, target):
    with open(target, "wb") as sink:
        started = time.perf_counter()
        result = subprocess.run(["wine", exe], stdout=sink, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - started
    if result.returncode != 0:
        sys.exit(f"{exe} exited with {result.returncode}")
    return elapsed


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    exe = program(builddir, "desksnap")
    helper = Helper(program(builddir, "hostiledesk"), "many")
    devnull, tofile = [], []
    with tempfile.TemporaryDirectory(prefix="desksnap-devnull-") as folder:
        report = os.path.join(folder, "report.txt")
        try:
            helper.wait_ready(120)
            timed(exe, report)  # the first start of a program under Wine pays for loading
            first = os.path.getsize(report)
            for _ in range(RUNS):
                devnull.append(timed(exe, os.devnull))
                tofile.append(timed(exe, report))
                if os.path.getsize(report) != first:
                    sys.exit("two reports of the same desktop differ in size")
        finally:
            helper.finish()
    a, b = statistics.median(devnull), statistics.median(tofile)
    print(f"desksnap.exe into /dev/null vs into a file, 5,000 windows, s  ours={a:.3f} "
          f"peer={b:.3f} ratio={a / b:.3f} (ours/peer in time)")


if __name__ == "__main__":
    main()
