#!/usr/bin/env python3
"""The facts record of every window (computefacts) against the whole work of `desksnap-view
json` on the same report of 50,000 windows (bench/synthreport.py wide 12500 3), in one run:
the facts must cost at most 5% of json's time.

    python3 bench/compare_facts.py <release build folder>

Both are timed inside the helper bench/factsfile.cpp (desksnap_factsfile) on the report read
into memory: json is reading the report (which works the facts out once) and writing its JSON
to memory; facts is computefacts alone on the model read. Neither includes start-up or reading
the file. Each is measured five times and the median is shown. The helper's JSON is compared
with `desksnap-view json`'s of the same file before any figure is printed.
"""

import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

RUNS = 5
SHARE = 0.05


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    with tempfile.TemporaryDirectory(prefix="desksnap-facts-bench-") as folder:
        report = Path(folder) / "report.txt"
        with open(report, "wb") as f:
            subprocess.run([sys.executable, "bench/synthreport.py", "wide", "12500", "3"],
                           stdout=f, check=True)
        ours = Path(folder) / "helper.json"
        out = subprocess.run([str(build / "bench" / "desksnap_factsfile"), str(report),
                              str(RUNS), str(ours)], check=True, capture_output=True,
                             text=True).stdout
        viewjson = subprocess.run([str(build / "desksnap-view"), "json", str(report)],
                                  check=True, capture_output=True).stdout
        if ours.read_bytes() != viewjson:
            sys.exit("the helper's JSON differs from desksnap-view json's")
        figures = {"facts": [], "json": []}
        for line in out.splitlines():
            what, value = line.split()
            figures[what].append(float(value))
    facts = statistics.median(figures["facts"])
    json = statistics.median(figures["json"])
    share = facts / json
    print(f"facts record of 50,000 windows vs desksnap-view json of them: {facts:.1f} ms vs "
          f"{json:.1f} ms, {100 * share:.1f}% (at most {100 * SHARE:.0f}%)")
    if share > SHARE:
        sys.exit("the facts record costs more than its share of json's time")


if __name__ == "__main__":
    main()
