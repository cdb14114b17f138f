"""hexdumpblock of 64 MiB, one cold call in a fresh process, against allocating and writing as
much plain text, in one run.

    python3 bench/compare_colddump.py build/release

Both sides are desksnap_colddump: "dump" renders 64 MiB of fixed random bytes in 16-byte lines
and writes the text to a file; "limit" makes the same bytes, fills a new string of the text's
size with one letter and writes that. Each side runs in RUNS separate processes, in turn, and
the median of each counts: of the whole process's time, and of the render (or fill) alone as
the program reports it. The outputs differ by design (a dump against one letter); both must
have the dump's size.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 9
TEXTSIZE = (64 << 20) // 16 * 75


def run(program, mode, output):
    started = time.perf_counter()
    result = subprocess.run([program, mode, output], capture_output=True, text=True, check=True)
    wall = time.perf_counter() - started
    seconds, size = result.stderr.split()
    if int(size) != TEXTSIZE or os.path.getsize(output) != TEXTSIZE:
        sys.exit(f"{mode}: the output has {size} bytes, not {TEXTSIZE}")
    return wall, float(seconds)


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    program = os.path.join(builddir, "bench", "desksnap_colddump")
    times = {"dump": [], "limit": []}
    with tempfile.TemporaryDirectory(prefix="desksnap-colddump-") as folder:
        output = os.path.join(folder, "out.txt")
        for _ in range(RUNS):
            for mode in ("dump", "limit"):
                times[mode].append(run(program, mode, output))
    med = {mode: (statistics.median(t[0] for t in runs), statistics.median(t[1] for t in runs))
           for mode, runs in times.items()}
    (ours, ourpart), (limit, limitpart) = med["dump"], med["limit"]
    print(f"hexdumpblock 64 MiB, one cold call in a fresh process, to a file, vs allocating and "
          f"writing as much text  ours={ours:.3f}s peer={limit:.3f}s ratio={ours / limit:.2f} "
          f"(ours/peer; whole process, median of {RUNS}; render {ourpart:.3f}s against fill "
          f"{limitpart:.3f}s; outputs differ by design)")


if __name__ == "__main__":
    main()
