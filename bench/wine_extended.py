"""desksnap.exe --extended against the plain report under Wine, on the desktop of 5,000 windows of
tests/e2e/hostiledesk.exe. The extended report is the plain one and its own sections: it should
take at most 1.2 times the plain one, and the row says whether it does.

Takes the Windows build folder and runs inside the Wine environment:

    source scripts/wine-env.sh; wine_start
    python3 bench/wine_extended.py build/windows
    wine_stop

Each form runs 7 times, alternating, its standard output into a pipe; the median wall time
counts (Wine's process start included on both sides), and the row gives the range of the ratios
of the runs side by side, since a shared machine makes single runs vary. The outputs differ by
design: the row says whether the extended report, after its start line, begins with the plain
one (the class records' icon and cursor handles masked, which every run loads anew).
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from same_report import masked  # noqa: E402
from wineharness import Helper, program  # noqa: E402

RUNS = 7
LIMIT = 1.2


def timed(exe, *arguments):
    started = time.perf_counter()
    result = subprocess.run(["wine", exe, *arguments], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - started
    if result.returncode != 0:
        sys.exit(f"{exe} {' '.join(arguments)} exited with {result.returncode}")
    return elapsed, result.stdout.replace(b"\r\n", b"\n")


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    exe = program(builddir, "desksnap")
    helper = Helper(program(builddir, "hostiledesk"), "many")
    plain, extended = [], []
    try:
        helper.wait_ready(120)
        timed(exe)  # the first start of a program under Wine pays for loading
        for _ in range(RUNS):
            seconds, plainreport = timed(exe)
            plain.append(seconds)
            seconds, extendedreport = timed(exe, "--extended")
            extended.append(seconds)
    finally:
        helper.finish()
    a, b = statistics.median(extended), statistics.median(plain)
    # The extended report begins with its start line, then the plain report.
    first = extendedreport.find(b"\n") + 1
    start = extendedreport.find(b"\n\n------------------------user atoms:\n\n")
    same = (extendedreport.startswith(b"desksnap report 2 ") and start > 0
            and masked(extendedreport[first:start]) == masked(plainreport))
    verdict = "within" if a / b <= LIMIT else "OVER"
    ratios = [e / p for e, p in zip(extended, plain)]
    print(f"desksnap.exe --extended vs the plain report, 5000 windows, s  ours={a:.3f} "
          f"peer={b:.3f} ratio={a / b:.3f} (ours/peer in time; {verdict} the limit of {LIMIT}; "
          f"runs {min(ratios):.3f}-{max(ratios):.3f}); "
          f"{len(extendedreport)} vs {len(plainreport)} bytes, "
          f"{'the plain report first' if same else 'NOT beginning with the plain report'}")
    if not same:
        sys.exit(1)


if __name__ == "__main__":
    main()
