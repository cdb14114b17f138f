"""The snapshot page of the 5,000-window desktop (tests/e2e/hostiledesk.exe many): the time from
load to the tree drawn in headless Chromium, and the page's size. Goal: under 1 s and 4 MB.

Takes the Windows build folder and desksnap-view, and runs inside the Wine environment:

    source scripts/wine-env.sh; wine_start
    python3 bench/wine_page.py build/windows build/release/desksnap-view
    wine_stop
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "..", "tests", "page")


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    view = sys.argv[2] if len(sys.argv) > 2 else "build/release/desksnap-view"
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=PAGES,
                   check=True, stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory(prefix="desksnap-page-") as folder:
        subprocess.run([sys.executable, os.path.join(PAGES, "makepages.py"), builddir, view,
                        folder, "many"], check=True, stdout=subprocess.DEVNULL)
        result = subprocess.run(["node", os.path.join(PAGES, "loadtime.mjs"), "7",
                                 os.path.join(folder, "many.html")], check=True,
                                stdout=subprocess.PIPE, text=True)
    load = json.loads(result.stdout)
    times = " ".join(f"{t:.0f}" for t in load["runs"])
    print(f"page of 5,000 windows (goal: under 1 s and 4 MB): load to tree drawn "
          f"{load['median']:.0f} ms (median of {len(load['runs'])}: {times}), "
          f"file {load['bytes'] / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
