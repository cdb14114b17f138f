"""desksnap.exe while another program creates and destroys windows and properties as fast as it
can: 20 runs in a row, every run exits 0, every line of every report is one of its forms, and
the changing program's own windows are seen in the reports (an empty window tree fails). Then
10 extended reports, whose windows are asked on a thread beside the walk as they vanish: each
exits 0, is whole, has one window line for each window of its tree, and reads with no problem
but the reader's note of a window that changed between two of its listings."""
import json
import re

from reader_check import view
from reportforms import malformed, tree_lines
from states_check import NEW_SECTIONS, newsections
from wineharness import Helper, expect, main, program, run_desksnap, sections

RUNS = 20
EXTENDED_RUNS = 10
TREE_HANDLE = re.compile(rb"(?:   )*win\d{2,}  wnd([0-9a-f]{8}) : ")
STATE_HANDLE = re.compile(rb"window ([0-9a-f]{8}) : ")
# The titles that the changing program gives its windows, as the window line shows them: an
# empty title, like a window gone before its title was asked, shows as "-".
CHURN_TITLES = {b"'churn'", b"'churn %s%n%d 100% \xe9\xff'", b"'c'", b"'g'", b"-"}
# Windows that the system itself makes for a thread that has windows.
SYSTEM_TITLES = {b"'Default IME'", b"'MSCTFIME UI'"}
CHANGED = " (the desktop changed while it was read)"
WINDOW_LINE = re.compile(
    rb"(?:   )*win\d{2,}  wnd[0-9a-f]{8} : tid=[0-9a-f]{8} pid=([0-9a-f]{8}) (.*)", re.S)


def check(builddir):
    helper = Helper(program(builddir, "churndesk"))
    errors = windows = 0
    reports = []
    try:
        helper.wait_ready()
        for run in range(RUNS):
            code, report = run_desksnap(builddir, timeout=120)
            expect(code == 0, f"run {run}: exit code {code}")
            tree, local, glob = sections(report)
            lines = tree_lines(tree)
            bad = malformed(lines)
            expect(not bad, f"run {run}: lines of no form: {bad[:5]}")
            expect(all(line.startswith(b"atom ") for line in local), f"run {run}: local atoms")
            expect(all(line.startswith(b"globalatom ") for line in glob),
                   f"run {run}: global atoms")
            listed = sum(b" : tid=" in line for line in lines)
            expect(listed > 0, f"run {run}: no window listed")
            errors += sum(line.startswith(b"ERROR: ") for line in lines)
            windows += listed
            reports.append(lines)
        extended = extendedruns(builddir)
    finally:
        helper.finish()
    said = dict(line.split(b" ", 1) for line in helper.output().splitlines() if b" " in line)
    expect(b"ids" in said and b"rounds" in said, f"the changing program said {said}")
    pid = said[b"ids"].strip()

    # The windows of the changing program, run by run: its process id and one of its titles.
    seen = []
    for lines in reports:
        titles = [m.group(2) for m in map(WINDOW_LINE.fullmatch, lines) if m and m.group(1) == pid]
        strange = [t for t in titles if t not in CHURN_TITLES | SYSTEM_TITLES]
        expect(not strange, f"windows of the changing program with titles it never gave: "
               f"{strange[:3]}")
        seen.append(sum(t in CHURN_TITLES for t in titles))
    # A window of the changing program is listed only if it lives from its enumeration to its
    # window line; about half of the runs catch one, and a quarter of them must.
    caught = sum(n > 0 for n in seen)
    expect(caught >= RUNS // 4,
           f"the changing program's windows appear in only {caught} of {RUNS} runs: {seen}")
    print(f"   {RUNS} runs, {windows} window listings ({sum(seen)} of the changing program, in "
          f"{caught} runs), {errors} error reports, churn {said[b'rounds'].decode().strip()}; "
          f"{EXTENDED_RUNS} extended runs, {extended} window lines")


def extendedruns(builddir):
    """The extended reports under churn; gives the number of window lines in all."""
    total = 0
    for run in range(EXTENDED_RUNS):
        code, report = run_desksnap(builddir, timeout=120, arguments=("--extended",))
        expect(code == 0, f"extended run {run}: exit code {code}")
        # Its sections in order, after the plain ones, and its end line last.
        _, found = newsections(report, NEW_SECTIONS)
        tree, _, _ = sections(report)
        listed = [m.group(1) for m in map(TREE_HANDLE.match, tree_lines(tree)) if m]
        body = found["windows"]
        states = [m.group(1) for m in map(STATE_HANDLE.match, body) if m]
        expect(len(states) == len(body), f"extended run {run}: window lines of no form")
        expect(states == list(dict.fromkeys(listed)),
               f"extended run {run}: {len(states)} window lines for {len(set(listed))} windows")
        out, err = view(builddir, "json", reports=[report.replace(b"\n", b"\r\n")])
        # A window listed twice can change between its listings under churn; the reader says so,
        # and that is the only problem such a report may have.
        problems = [p for p in json.loads(out)["problems"] if not p["text"].endswith(CHANGED)]
        expect(not problems, f"extended run {run}: problems: {problems[:3]}")
        total += len(states)
    return total


if __name__ == "__main__":
    main(check)
