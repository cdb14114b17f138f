"""The snapshot page of a damaged report, 25,000 top-level windows with 200,000 lines between
them that are no line of a report (bench/synthreport.py noisy 25000 200000), against a plain
HTML page that lists the same windows' `desksnap-view tree` lines and the same problems, in one
run of headless Chromium: the time from the start of loading to the first rows shown (median of
the runs, pages loaded in turn), and the sizes. Goal: the page's first rows within 3 s. Then the
first key pressed once the first rows show, on the same page and on a desktop of 200,000
top-level windows (synthreport.py desktop 200000 0), whose map is still being drawn: how long
the key waits for the page to answer it, against the plain page.

    python3 bench/compare_page_problems.py build/release [RUNS]

Says where the pages differ: the windows the page counts against the tree lines, the first rows
each shows.
"""
import html
import json
import os
import subprocess
import sys
import tempfile

from compare_page import outputs, setup, spread

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "..", "tests", "page")

PLAIN = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>desksnap tree</title></head>
<body><pre id="tree">{lines}</pre><pre id="problems">{problems}</pre>
<script>requestAnimationFrame(() => setTimeout(() => performance.mark('desksnap-tree-drawn')));
</script></body></html>
"""


def node(script, runs, *files):
    measured = subprocess.run(["node", script, runs, *files], check=True, stdout=subprocess.PIPE,
                              text=True)
    return {r["file"]: r for r in map(json.loads, measured.stdout.splitlines())}


def makepage(view, folder, name, *arguments):
    report = os.path.join(folder, name + ".txt")
    with open(report, "wb") as f:
        subprocess.run([sys.executable, os.path.join(HERE, "synthreport.py"), *arguments],
                       stdout=f, check=True)
    page = os.path.join(folder, name + ".html")
    subprocess.run([view, "html", report, "-o", page], check=True, stderr=subprocess.DEVNULL)
    return report, page


def main():
    view, runs = setup()
    with tempfile.TemporaryDirectory(prefix="desksnap-page-bench-") as folder:
        report, ours = makepage(view, folder, "noisy", "noisy", "25000", "200000")
        _, wide = makepage(view, folder, "wide", "desktop", "200000", "0")
        tree = subprocess.run([view, "tree", report], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout
        document = json.loads(subprocess.run([view, "json", report], stdout=subprocess.PIPE,
                                             stderr=subprocess.DEVNULL, text=True).stdout)
        problems = "".join(f"line {p['line']}: {p['text']}\n" for p in document["problems"])
        plain = os.path.join(folder, "plain.html")
        with open(plain, "w", encoding="utf-8") as f:
            f.write(PLAIN.format(lines=html.escape(tree, quote=False),
                                 problems=html.escape(problems, quote=False)))
        loads = node(os.path.join(PAGES, "loadtime.mjs"), runs, ours, plain)
        keys = node(os.path.join(HERE, "firstkey.mjs"), runs, ours, wide, plain)
    t, p = loads[ours], loads[plain]
    print(f"page of 25,000 windows and 200,000 problems, first rows shown, vs a plain page of "
          f"their tree lines and problems  ours={t['median']:.0f}ms ({spread(t)}) "
          f"{t['bytes'] / 1e6:.1f}MB peer={p['median']:.0f}ms ({spread(p)}) "
          f"{p['bytes'] / 1e6:.1f}MB ratio={t['median'] / p['median']:.2f} (goal: 3000 ms)")
    for name, page in (("the same page", ours), ("a page of 200,000 windows", wide)):
        k, q = keys[page], keys[plain]
        print(f"first key after the first rows, {name}, vs the plain page  "
              f"ours={k['median']:.1f}ms ({spread(k)}) peer={q['median']:.1f}ms ({spread(q)})")
    print(outputs(t, p))
    if t["median"] > 3000:
        sys.exit("the page's first rows took more than 3 s")


if __name__ == "__main__":
    main()
