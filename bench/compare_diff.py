"""desksnap-view diff of two reports of 50,000 windows (bench/synthreport.py wide 12500 3), the
second with the titles of one window in 50 changed, in one run: time (best of three) and peak
resident memory,

- against `tree` of both reports, one after the other: the same reads, with the comparison
  replaced by writing each tree (the limit);
- against GNU diff of the two report files: a peer that compares lines, not windows;
- and `diff --json` against the text `diff`: the same reads and comparison, the changes
  written through the JSON stream instead of as lines.

    python3 bench/compare_diff.py build/release

Says where the outputs differ: the windows whose title our diff names against those changed,
and the changed lines of GNU diff (by design: each listing of a window is a line of its own).
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from compare_reader import row, synth


def measured(command, output, codes=(0,)):
    """Runs the command with standard output to the file; gives (seconds, peak resident MiB)."""
    with open(output, "wb") as sink:
        started = time.perf_counter()
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) not in codes:
        sys.exit(f"{command[0]} failed: {status}")
    return elapsed, usage.ru_maxrss / 1024


def best(commands, output, codes=(0,), runs=3):
    """The commands one after the other, as one figure: the best total of `runs`."""
    results = []
    for _ in range(runs):
        figures = [measured(c, output, codes) for c in commands]
        results.append((sum(f[0] for f in figures), max(f[1] for f in figures)))
    return min(r[0] for r in results), max(r[1] for r in results)


def retitle(before, after):
    """Writes AFTER: BEFORE with the title of one window in 50 changed; prints their handles."""
    with open(before, "rb") as f:
        text = f.read()
    handles = sorted(set(re.findall(rb"wnd([0-9a-f]{8}) : tid=", text)))
    changed = set(handles[::50])

    def retitled(match):
        if match.group(2) not in changed:
            return match.group(0)
        return match.group(1) + b" changed'"

    with open(after, "wb") as f:
        f.write(re.sub(rb"(wnd([0-9a-f]{8}) : tid=[^\n]*)'", retitled, text))
    sys.stdout.write(b" ".join(sorted(changed)).decode())


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    view = os.path.join(builddir, "desksnap-view")
    with tempfile.TemporaryDirectory(prefix="desksnap-view-diff-") as folder:
        before = synth(folder, "before", "wide", "12500", "3")
        # The texts are made in a process of their own: a child's peak memory counts what it
        # was forked with.
        after = os.path.join(folder, "after.report")
        listed = subprocess.run([sys.executable, __file__, "--retitle", before, after],
                                stdout=subprocess.PIPE, check=True).stdout
        changed = set(listed.split())
        out = os.path.join(folder, "out.txt")
        ours = best([[view, "diff", before, after]], out, codes=(1,))
        with open(out, encoding="utf-8") as f:
            named = {line.split()[1][3:].encode() for line in f if " title: " in line}
        asjson = best([[view, "diff", "--json", before, after]], out, codes=(1,))
        with open(out, encoding="utf-8") as f:
            document = json.load(f)
        injson = {c["handle"].encode() for c in document["changes"]
                  if any(f["field"] == "title" for f in c.get("fields", []))}
        trees = best([[view, "tree", before], [view, "tree", after]], out)
        gnu = best([["diff", before, after]], out, codes=(1,))
        with open(out, "rb") as f:
            lines = sum(1 for line in f if line.startswith(b">"))
    row("desksnap-view diff of two reports of 50,000 windows vs tree of both (the limit)", ours,
        trees)
    row("the same vs GNU diff of the two files", ours, gnu)
    row("desksnap-view diff --json of the same vs the text diff", asjson, ours)
    print("outputs: " + ("our diff names exactly the %d retitled windows" % len(changed)
                         if named == changed else
                         f"our diff names {len(named ^ changed)} windows amiss") +
          f"; GNU diff: {lines} changed lines (a line per listing, by design)" +
          ("; --json names the same windows" if injson == named else
           f"; --json names {len(injson ^ named)} windows otherwise than the text"))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--retitle"]:
        retitle(*sys.argv[2:4])
    else:
        main()
