"""desksnap-view json of a report of about 180 MB of a desktop 12 levels deep (about 800
distinct windows), against `wc -l` of the same file and a plain script parser of it
(bench/plainparse.py), in one run: time (best of three; the script once) and resident memory.

    python3 bench/compare_view.py build/release

Says where the outputs differ: the line count against wc's, the windows and their parents
against the script's.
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


def parents(doc):
    found, stack = {}, [(w, None) for w in doc["windows"]]
    while stack:
        w, parent = stack.pop()
        found[w["handle"]] = parent
        stack.extend((child, w["handle"]) for child in w["children"])
    return found


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    view = os.path.join(builddir, "desksnap-view")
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
