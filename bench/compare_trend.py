"""desksnap-view trend of a day of atom-only snapshots at one a minute (1,440 files of
bench/atomseries.py: 400 global and 400 user atoms of a desktop, 60 processes, a leak of one
shape per table), against `wc -l` of the same files, in one run: time (best of three) and
resident memory. The goal: within 10 times wc.

    python3 bench/compare_trend.py build/release

Says where the outputs differ: the snapshots that trend counted against the files wc read, and
the leak's counts against what the writer put in.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_view import best  # noqa: E402

SNAPSHOTS = 1440
LIMIT = 10


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    view = os.path.join(builddir, "desksnap-view")
    with tempfile.TemporaryDirectory(prefix="desksnap-trend-bench-") as folder:
        subprocess.run([sys.executable, os.path.join("bench", "atomseries.py"), folder,
                        "--snapshots", str(SNAPSHOTS)], check=True)
        files = sorted(os.path.join(folder, name) for name in os.listdir(folder))
        size = sum(os.path.getsize(f) for f in files) / 1e6
        for form, args in (("text", []), ("--json", ["--json"])):
            out = os.path.join(folder, "ours.out")
            ours, ourmem = best([view, "trend", *args, *files], out)
            wc, wcmem = best(["wc", "-l", *files], os.path.join(folder, "wc.txt"))
            with open(os.path.join(folder, "wc.txt")) as f:
                read = len(f.read().splitlines()) - 1  # less the total
            same = ""
            if args:
                with open(out) as f:
                    doc = json.load(f)
                leak = next(g for g in doc["groups"] if g["shape"] == "Leak#.#")
                if len(doc["snapshots"]) != read or leak["counts"] != list(range(SNAPSHOTS)):
                    same = " OUTPUTS DIFFER: snapshots or the leak's counts"
                else:
                    same = f" (same files: {read} snapshots, the leak 0 to {SNAPSHOTS - 1})"
            else:
                same = " (outputs differ by design: a trend, a line count)"
            ratio = ours / wc
            verdict = "within" if ratio <= LIMIT else "OVER"
            print(f"trend {form} of {SNAPSHOTS} atom-only snapshots ({size:.0f} MB)  "
                  f"ours={ours:.3f}s {ourmem:.0f}MiB peer(wc -l)={wc:.3f}s {wcmem:.0f}MiB "
                  f"ratio={ratio:.2f} ({verdict} {LIMIT}x){same}")


if __name__ == "__main__":
    main()
