"""desksnap-view on synthetic reports of bench/synthreport.py, in one run: time (best of three)
and peak resident memory.

    python3 bench/compare_reader.py build/release

- `json` and `html` of a report of 50,000 windows (three under each of 12,500 top-level ones)
  against `tree` of the same report (goals: json within 3 times tree, under 64 MiB);
- `json` of a report of a 12-level tree, about 185 MB, each window listed up to 2^11 times,
  against `wc -l` of the same file (goal: within 5 times);
- `json` of a chain of 100,000 windows against `tree` of it;
- `json` of the 50,000-window report as Windows PowerShell 5.1 saves it (decoded with the console's
  code page 437, written as UTF-16LE, read back with `--console-codepage 437`) against `json` of
  the report itself (goal: within 2 times, the same document).

Says where the outputs differ: the windows that json and tree count, the lines that json and
wc count.
"""
import json
import os
import subprocess
import sys
import tempfile

from compare_view import best


def synth(folder, name, *args):
    path = os.path.join(folder, name + ".report")
    with open(path, "wb") as f:
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "synthreport.py"),
                        *args], stdout=f, check=True)
    return path


def row(what, ours, peer, goal=None):
    (t, m), (pt, pm) = ours, peer
    line = (f"{what}  ours={t:.3f}s {m:.0f}MiB peer={pt:.3f}s {pm:.0f}MiB "
            f"ratio={t / pt:.2f} (ours/peer)")
    print(line + (f"  goal: {goal}" if goal else ""))


def windows(doc):
    count, stack = 0, list(doc["windows"])
    while stack:
        w = stack.pop()
        count += 1
        stack.extend(w["children"])
    return count


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    view = os.path.join(builddir, "desksnap-view")
    differences = []
    with tempfile.TemporaryDirectory(prefix="desksnap-view-synth-") as folder:
        out = lambda name: os.path.join(folder, name)
        wide = synth(folder, "wide", "wide", "12500", "3")
        deep = synth(folder, "deep", "deep", "53")
        chain = synth(folder, "chain", "chain", "100000")
        # Made by a process of its own, so that this one stays small for the peaks below.
        shell = out("wide.utf16")
        subprocess.run([sys.executable, "-c", "import sys; d = open(sys.argv[1], 'rb').read(); "
                        "open(sys.argv[2], 'wb').write(b'\\xff\\xfe' + "
                        "d.decode('cp437').encode('utf-16-le'))", wide, shell], check=True)
        # Every run before any output is read here: a child's peak counts this process's own
        # memory at the fork.
        widetree = best([view, "tree", wide], out("wide.tree"))
        widejson = best([view, "json", wide], out("wide.json"))
        widepage = best([view, "html", wide], out("wide.html"))
        deepjson = best([view, "json", deep], out("deep.json"))
        deepwc = best(["wc", "-l", deep], out("deep.wc"))
        chaintree = best([view, "tree", chain], out("chain.tree"))
        chainjson = best([view, "json", chain], out("chain.json"))
        shelljson = best([view, "--console-codepage", "437", "json", shell], out("shell.json"))

        with open(out("wide.json")) as f:
            doc = json.load(f)
        with open(out("wide.tree"), "rb") as f:
            treelines = sum(1 for _ in f)
        if not windows(doc) == doc["window_count"] == treelines == 50000:
            differences.append(f"50,000 windows: json {windows(doc)} of {doc['window_count']}, "
                               f"tree {treelines}")
        size = os.path.getsize(wide) / 1e6
        row(f"desksnap-view json of {size:.0f} MB, 50,000 windows, vs tree", widejson, widetree,
            "3, 64 MiB")
        row("desksnap-view html of the same vs tree", widepage, widetree)

        with open(out("deep.json")) as f:
            doc = json.load(f)
        with open(out("deep.wc")) as f:
            wclines = int(f.read().split()[0])
        if doc["lines"] != wclines or doc["problems"]:
            differences.append(f"12 levels: lines ours {doc['lines']}, wc {wclines}, "
                               f"{len(doc['problems'])} problems")
        size = os.path.getsize(deep) / 1e6
        row(f"desksnap-view json of {size:.0f} MB, 12 levels, {doc['window_count']} windows, "
            f"vs wc -l", deepjson, deepwc, "5")

        # Deeper than Python's reader of JSON goes: its windows are counted by their handles.
        with open(out("chain.json"), "rb") as f:
            handles = sum(1 for line in f if line.lstrip().startswith(b'"handle": '))
        with open(out("chain.tree"), "rb") as f:
            treelines = sum(1 for _ in f)
        if not handles == treelines == 100000:
            differences.append(f"chain: json {handles}, tree {treelines} windows")
        row("desksnap-view json of a chain of 100,000 windows vs tree", chainjson, chaintree)

        with open(out("wide.json"), "rb") as f, open(out("shell.json"), "rb") as g:
            if f.read() != g.read():
                differences.append("the report saved by PowerShell gives another document")
        row("desksnap-view json of the same 50,000 windows saved by PowerShell 5.1 (UTF-16) vs "
            "json of the report", shelljson, widejson, "2")
    print("outputs: " + ("the same windows and lines" if not differences
                         else "; ".join(differences)))


if __name__ == "__main__":
    main()
