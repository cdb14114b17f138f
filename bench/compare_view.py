"""desksnap-view json of a report of about 180 MB of a desktop 12 levels deep (about 800
distinct windows), against `wc -l` of the same file and a plain script parser of it
(bench/plainparse.py), in one run: time (best of three; the script once) and resident memory.
Then, each pair run in turn (ours, the peer, ours, ...) so that both meet the same load:
`json` and `html` of the 50,000 windows of `bench/synthreport.py wide 12500 3` against `tree` of
the same report (goals: 1.5 times, 64 MiB), and `json` of `synthreport.py deep 53` against
`wc -l` (goal: 3 times).

    python3 bench/compare_view.py build/release   # --synthetic: only the second part

Says where the outputs differ: the line count against wc's, the windows and their parents
against the script's, the windows that json and tree count.
"""
import json
import os
import subprocess
import sys
import tempfile
import time


def measured(command, output):
    """Runs the command with standard output to the file; gives (seconds, peak resident MiB)."""
    with open(output, "wb") as sink:
        started = time.perf_counter()
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed: {status}")
    return elapsed, usage.ru_maxrss / 1024


def best(command, output, runs=3):
    results = [measured(command, output) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results)


def alternating(ours, peer, folder, name, runs=7):
    """Runs the two commands in turn; gives the best (seconds, MiB) of each. Their outputs are
    NAME.ours and NAME.peer in the folder."""
    a, b = [], []
    for _ in range(runs):
        a.append(measured(ours, os.path.join(folder, name + ".ours")))
        b.append(measured(peer, os.path.join(folder, name + ".peer")))
    return tuple((min(t for t, _ in r), max(m for _, m in r)) for r in (a, b))


def row(what, ours, peer, goal):
    (t, m), (pt, pm) = ours, peer
    print(f"{what}  ours={t:.3f}s {m:.0f}MiB peer={pt:.3f}s {pm:.0f}MiB "
          f"ratio={t / pt:.2f} (ours/peer)  goal: {goal}")


def synthetic(builddir, folder):
    """The synthetic reports: json and html of the wide one against tree, json of the deep one
    against wc -l; the differences in what they count."""
    view = os.path.join(builddir, "desksnap-view")
    made = {}
    for name, args in (("wide", ["wide", "12500", "3"]), ("deep", ["deep", "53"])):
        made[name] = os.path.join(folder, name + ".report")
        with open(made[name], "wb") as f:
            subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__),
                                                         "synthreport.py"), *args],
                           stdout=f, check=True)
    wide, deep = made["wide"], made["deep"]
    # Every run before any output is read here: a child's peak counts this process's own
    # memory at the fork.
    widejson = alternating([view, "json", wide], [view, "tree", wide], folder, "widejson")
    widepage = alternating([view, "html", wide], [view, "tree", wide], folder, "widepage")
    deepjson = alternating([view, "json", deep], ["wc", "-l", deep], folder, "deepjson")
    out = lambda name: os.path.join(folder, name)
    size = os.path.getsize(wide) / 1e6
    row(f"desksnap-view json of {size:.0f} MB, 50,000 windows, vs tree", *widejson,
        "1.5, 64 MiB")
    row("desksnap-view html of the same vs tree", *widepage, "1.5, 64 MiB")
    size = os.path.getsize(deep) / 1e6
    row(f"desksnap-view json of {size:.0f} MB, 12 levels, vs wc -l", *deepjson, "3")
    with open(out("widejson.ours")) as f:
        count = json.load(f)["window_count"]
    with open(out("widejson.peer"), "rb") as f:
        treelines = sum(1 for _ in f)
    with open(out("deepjson.ours")) as f:
        lines = json.load(f)["lines"]
    with open(out("deepjson.peer")) as f:
        wclines = int(f.read().split()[0])
    differences = []
    if not count == treelines == 50000:
        differences.append(f"50,000 windows: json {count}, tree {treelines}")
    if lines != wclines:
        differences.append(f"12 levels: lines ours {lines}, wc {wclines}")
    return differences


def parents(doc):
    found, stack = {}, [(w, None) for w in doc["windows"]]
    while stack:
        w, parent = stack.pop()
        found[w["handle"]] = parent
        stack.extend((child, w["handle"]) for child in w["children"])
    return found


def main():
    given = [a for a in sys.argv[1:] if a != "--synthetic"]
    builddir = given[0] if given else "build/release"
    view = os.path.join(builddir, "desksnap-view")
    if "--synthetic" in sys.argv:
        with tempfile.TemporaryDirectory(prefix="desksnap-view-synth-") as folder:
            differences = synthetic(builddir, folder)
        print("outputs: " + ("the same windows and lines" if not differences
                             else "; ".join(differences)))
        return
    # In a process of its own, which stays small: a child's peak counts the memory of its
    # parent at the fork.
    sys.stdout.flush()
    subprocess.run([sys.executable, __file__, builddir, "--synthetic"], check=True)
    with tempfile.TemporaryDirectory(prefix="desksnap-view-bench-") as folder:
        report = os.path.join(folder, "report.txt")
        with open(report, "wb") as f:
            subprocess.run([os.path.join(builddir, "bench", "desksnap_deepreport")], stdout=f,
                           check=True)
        size = os.path.getsize(report) / 1e6
        ours, ourmem = best([view, "json", report], os.path.join(folder, "ours.json"))
        wc, wcmem = best(["wc", "-l", report], os.path.join(folder, "wc.txt"))
        script, scriptmem = measured([sys.executable, os.path.join("bench", "plainparse.py"),
                                      report], os.path.join(folder, "script.json"))
        with open(os.path.join(folder, "ours.json")) as f:
            doc = json.load(f)
        with open(os.path.join(folder, "wc.txt")) as f:
            wclines = int(f.read().split()[0])
        with open(os.path.join(folder, "script.json")) as f:
            plain = json.load(f)
    differences = []
    if doc["lines"] != wclines:
        differences.append(f"lines: ours {doc['lines']}, wc {wclines}")
    a, b = parents(doc), parents(plain)
    if a != b:
        differences.append(f"windows: {len(set(a.items()) ^ set(b.items()))} differ in parent")
    if doc["problems"]:
        differences.append(f"{len(doc['problems'])} problems")
    print(f"desksnap-view json of {size:.0f} MB, {doc['window_count']} windows, vs wc -l  "
          f"ours={ours:.3f}s {ourmem:.0f}MiB peer={wc:.3f}s {wcmem:.0f}MiB "
          f"ratio={ours / wc:.2f} (ours/peer)")
    print(f"desksnap-view json vs a plain Python parser  ours={ours:.3f}s {ourmem:.0f}MiB "
          f"peer={script:.1f}s {scriptmem:.0f}MiB ratio={ours / script:.3f} (ours/peer)")
    print("outputs: " + ("the same lines and the same tree" if not differences
                         else "; ".join(differences)))


if __name__ == "__main__":
    main()
