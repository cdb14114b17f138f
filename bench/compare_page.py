"""The snapshot page of a made-up busy desktop of 50,000 windows, three under each of 12,500
top-level ones (bench/synthreport.py desktop 12500 3), against a plain HTML page that lists the
same windows' `desksnap-view tree` lines, in one run of headless Chromium: the time from the
start of loading to the first rows shown (median of the runs, pages loaded in turn), and the
sizes. Goals: the page at most 15 MB, its first rows in at most 0.4 of the plain page's time.

    python3 bench/compare_page.py build/release [RUNS]

Both pages mark the moment after the frame that shows their first rows; the plain page by a
script after its list. Says where they differ: the windows the page counts against the tree
lines, and the first rows each shows.
"""
import html
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "..", "tests", "page")

PLAIN = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>desksnap tree</title></head>
<body><pre id="tree">{lines}</pre>
<script>requestAnimationFrame(() => setTimeout(() => performance.mark('desksnap-tree-drawn')));
</script></body></html>
"""

def setup():
    """desksnap-view of the build folder given and the runs asked for; the browser installed."""
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = sys.argv[2] if len(sys.argv) > 2 else "7"
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=PAGES,
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(builddir, "desksnap-view"), runs


def main():
    view, runs = setup()
    with tempfile.TemporaryDirectory(prefix="desksnap-page-bench-") as folder:
        report = os.path.join(folder, "report.txt")
        with open(report, "wb") as f:
            subprocess.run([sys.executable, os.path.join(HERE, "synthreport.py"), "desktop",
                            "12500", "3"], stdout=f, check=True)
        ours = os.path.join(folder, "page.html")
        subprocess.run([view, "html", report, "-o", ours], check=True)
        tree = subprocess.run([view, "tree", report], check=True, stdout=subprocess.PIPE,
                              text=True).stdout
        plain = os.path.join(folder, "plain.html")
        with open(plain, "w", encoding="utf-8") as f:
            f.write(PLAIN.format(lines=html.escape(tree, quote=False)))
        measured = subprocess.run(["node", os.path.join(PAGES, "loadtime.mjs"), runs, ours,
                                   plain], check=True, stdout=subprocess.PIPE, text=True)
        results = {r["file"]: r for r in map(json.loads, measured.stdout.splitlines())}
    t, p = results[ours], results[plain]
    print(f"page of 50,000 windows, first rows shown, vs a plain page of their tree lines  "
          f"ours={t['median']:.0f}ms ({spread(t)}) {t['bytes'] / 1e6:.1f}MB "
          f"peer={p['median']:.0f}ms ({spread(p)}) {p['bytes'] / 1e6:.1f}MB "
          f"ratio={t['median'] / p['median']:.2f} (ours/peer; goals: 0.4, 15 MB)")
    print(outputs(t, p))


def spread(r):
    return f"{min(r['runs']):.0f}-{max(r['runs']):.0f}"


def outputs(t, p):
    """Where the page `t` and the plain page `p` differ: the windows counted, the first rows."""
    differences = []
    if t["windows"] != p["windows"]:
        differences.append(f"windows: the page counts {t['windows']}, the tree has "
                           f"{p['windows']} lines")
    if not t["first"] or t["first"] != p["first"]:
        differences.append(f"first rows: {t['first'][:3]} against {p['first'][:3]}")
    return "outputs: " + ("the same windows, the same first rows" if not differences
                          else "; ".join(differences))


if __name__ == "__main__":
    main()
