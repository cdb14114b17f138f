"""Compares the reports of two builds of desksnap.exe byte for byte on the desktops of the
end-to-end checks: each test program builds its desktop once, and both builds report it one
after the other while it stands. cutdesk, which writes the report in its own process, runs once
from each build over the same texts.

    python3 tests/e2e/same_report.py BASELINE_BUILDDIR [BUILDDIR] [ARGUMENT...]

ARGUMENTs go to the desksnap.exe of BUILDDIR only (the baseline runs without any), so that a
new option can be shown to leave the report as it was. Run inside wine_start and wine_stop as
the checks are. The churning desktop is left out: it changes while it is read.
"""
import os
import re
import subprocess
import sys
import tempfile

from wineharness import Helper, expect, program, winpath

DESKS = [("atomdesk",), ("windowdesk",), ("changedesk",), ("hostiledesk", "many"),
         ("hostiledesk", "deep"), ("hostiledesk", "titles")]


def report(builddir, arguments=()):
    result = subprocess.run(["wine", program(builddir, "desksnap"), *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600)
    expect(result.returncode == 0, f"{builddir}: exit code {result.returncode}")
    return result.stdout


def masked(report):
    """The report without the handles that the reporting process itself makes: a class
    record's icon, cursor, brush and small icon are loaded anew, under a new handle, in every
    run, so two runs of one build differ there and nowhere else."""
    lines = report.split(b"\n")
    for i, line in enumerate(lines):
        if line.startswith(b"wc: "):
            units = line.split(b" ")
            for field in (6, 7, 8, 11):  # behind the blank of "wc:" and the blank of each unit
                if field + 2 < len(units):
                    units[field + 2] = b"HANDLE"
            lines[i] = b" ".join(units)
    return b"\n".join(lines)


def ownmasked(report):
    """A report that a process writes over its own windows: its windows' handles and ids
    numbered in order of appearance, its module path and Wine's own property values (an
    address in that process) masked, besides the class handles."""
    names = {}

    def number(match):
        return match.group(1) + b"#%d" % names.setdefault(match.group(2), len(names))

    report = re.sub(rb"(wnd|hw=|pid=|tid=)([0-9a-f]{8})", number, masked(report))
    report = re.sub(rb"(: module )'[^'\n]*'", rb"\1'MODULE'", report)
    return re.sub(rb"('__wine[^'\n]*'=)[^\n]*", rb"\1VALUE", report)


def firstdifference(a, b):
    n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    line = a.count(b"\n", 0, n) + 1
    return f"first difference at byte {n} (line {line})"


def compare(name, runs, mask):
    """Prints how the baseline's two runs and the build's run compare; true when they differ
    beyond the mask."""
    control, before, after = runs
    raw = "raw identical" if before == after else "raw differs"
    if mask(control) != mask(before):
        print(f"{name}: the baseline's own runs differ beyond the mask, "
              f"{firstdifference(mask(control), mask(before))}")
        return True
    same = mask(before) == mask(after)
    print(f"{name}: {len(before)} bytes, {raw}, "
          f"{'identical' if same else firstdifference(mask(before), mask(after))} when masked")
    return not same


def cutreport(builddir):
    with tempfile.TemporaryDirectory(prefix="desksnap-e2e-") as folder:
        facts = os.path.join(folder, "facts")
        result = subprocess.run(["wine", program(builddir, "cutdesk"), winpath(facts)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
        expect(result.returncode == 0, f"{builddir}: cutdesk exit code {result.returncode}")
        return result.stdout


def main():
    base = sys.argv[1]
    builddir = sys.argv[2] if len(sys.argv) > 2 else "build/windows"
    arguments = sys.argv[3:]
    failed = 0
    for desk in DESKS:
        helper = Helper(program(builddir, desk[0]), *desk[1:])
        try:
            helper.wait_ready(120)
            # The baseline twice: its two runs show what differs between runs of one build.
            runs = [report(base), report(base), report(builddir, arguments)]
        finally:
            helper.finish()
        failed += compare(" ".join(desk), runs, masked)
    failed += compare("cutdesk", [cutreport(base), cutreport(base), cutreport(builddir)],
                      ownmasked)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
