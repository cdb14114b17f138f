"""desksnap-view trend --json at scale, on series of bench/atomseries.py, each case in one run:
- 10,000 atom-only snapshots (100 global and 100 user atoms of a desktop, 20 processes, a leak
  of one shape per table) against `wc -l` of the same files, the two run in turn (five rounds,
  so that a busy machine slows both alike): time (best of each, and the range of the rounds'
  ratios) and resident memory; goals: within 2.5 times wc, and 128 MiB;
- 1,500 snapshots with 5 atoms of shapes of their own in each (7,500 groups): memory within
  128 MiB;
- 250 and 1,000 snapshots with 200 processes of pids of their own in each, each named by an
  atom of one shape: time per snapshot, which stays flat when the work is linear (goal: the
  larger series within 1.5 times the smaller's time per snapshot).

    python3 bench/compare_trendscale.py build/release

Says where the outputs differ: the snapshots that trend counted against the files, and the
groups and users against what the writer put in.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_view import measured  # noqa: E402

MEMORY = 128
TIMES_WC = 2.5
LINEAR = 1.5
ROUNDS = 5


def series(folder, name, snapshots, *args):
    out = os.path.join(folder, name)
    subprocess.run([sys.executable, os.path.join("bench", "atomseries.py"), out, "--snapshots",
                    str(snapshots), *args], check=True)
    return sorted(os.path.join(out, f) for f in os.listdir(out))


def alone(command, output):
    """(seconds, peak resident MiB) of the command: its peak through /usr/bin/time, since the
    peak that a child of this script is given counts the pages of this script that it shared
    before it started its program."""
    stats = output + ".rss"
    seconds, _ = measured(["/usr/bin/time", "-f", "%M", "-o", stats, *command], output)
    with open(stats) as f:
        kib = int(f.read().split()[-1])
    os.remove(stats)
    return seconds, kib / 1024


def trend(view, files, folder, runs=3):
    out = os.path.join(folder, "ours.json")
    results = [alone([view, "trend", "--json", *files], out) for _ in range(runs)]
    seconds, memory = min(r[0] for r in results), max(r[1] for r in results)
    with open(out) as f:
        doc = json.load(f)
    os.remove(out)
    return seconds, memory, doc


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    view = os.path.join(builddir, "desksnap-view")
    with tempfile.TemporaryDirectory(prefix="desksnap-trendscale-") as folder:
        files = series(folder, "many", 10000, "--atoms", "100", "--processes", "20")
        size = sum(os.path.getsize(f) for f in files) / 1e6
        rounds = []
        for _ in range(ROUNDS):
            rounds.append((trend(view, files, folder, 1),
                           alone(["wc", "-l", *files], os.path.join(folder, "wc.txt"))))
        ours = min(r[0][0] for r in rounds)
        ourmem = max(r[0][1] for r in rounds)
        doc = rounds[-1][0][2]
        wc = min(r[1][0] for r in rounds)
        wcmem = max(r[1][1] for r in rounds)
        each = sorted(r[0][0] / r[1][0] for r in rounds)
        leak = next(g for g in doc["groups"] if g["shape"] == "Leak#.#")
        same = (" (same files: 10000 snapshots, the leak 0 to 9999)"
                if len(doc["snapshots"]) == len(files) and leak["counts"] == list(range(10000))
                else " OUTPUTS DIFFER: snapshots or the leak's counts")
        ratio = ours / wc
        verdict = "within" if ratio <= TIMES_WC and ourmem <= MEMORY else "OVER"
        print(f"trend --json of 10,000 atom-only snapshots ({size:.0f} MB)  ours={ours:.3f}s "
              f"{ourmem:.0f}MiB peer(wc -l)={wc:.3f}s {wcmem:.0f}MiB ratio={ratio:.2f} "
              f"(rounds {each[0]:.2f}-{each[-1]:.2f}; {verdict} {TIMES_WC}x and {MEMORY} MiB)"
              f"{same}")
        for name in os.listdir(os.path.join(folder, "many")):
            os.remove(os.path.join(folder, "many", name))

        files = series(folder, "shapes", 1500, "--atoms", "100", "--processes", "20",
                       "--new-shapes", "5")
        ours, ourmem, doc = trend(view, files, folder, 1)
        novel = sum(1 for g in doc["groups"] if g["shape"].startswith("Novel."))
        same = (" (same: 1500 snapshots, 7500 shapes of their own)"
                if len(doc["snapshots"]) == 1500 and novel == 7500
                else f" OUTPUTS DIFFER: {len(doc['snapshots'])} snapshots, {novel} new shapes")
        verdict = "within" if ourmem <= MEMORY else "OVER"
        print(f"trend --json of 1,500 snapshots with 5 new shapes each  ours={ours:.3f}s "
              f"{ourmem:.0f}MiB ({verdict} {MEMORY} MiB){same}")

        per = {}
        for count in (250, 1000):
            files = series(folder, f"pids{count}", count, "--atoms", "100", "--processes", "20",
                           "--new-pids", "200")
            ours, ourmem, doc = trend(view, files, folder)
            users = len(next(g for g in doc["groups"] if g["shape"] == "Framework#")["used_by"])
            per[count] = (ours / count, ourmem, users)
        growth = per[1000][0] / per[250][0]
        verdict = "linear" if growth <= LINEAR else "NOT LINEAR"
        same = (" (same: 50,000 and 200,000 processes named)"
                if per[250][2] == 50000 and per[1000][2] == 200000
                else f" OUTPUTS DIFFER: {per[250][2]} and {per[1000][2]} users")
        print(f"trend --json of 250 vs 1,000 snapshots with 200 new pids each  "
              f"{per[250][0] * 1e3:.2f} vs {per[1000][0] * 1e3:.2f} ms a snapshot, "
              f"{per[250][1]:.0f} vs {per[1000][1]:.0f} MiB, ratio={growth:.2f} ({verdict}, "
              f"goal {LINEAR}){same}")


if __name__ == "__main__":
    main()
