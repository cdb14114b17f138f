"""desksnap-view.exe atoms and trend on reports of desksnap.exe --atoms under Wine, beside
leakdesk.exe, which adds atoms and registered messages of one shape between snapshots: the trend
shows that group's counts per snapshot and that it rises, attributed to the program; the same for
one series file of desksnap.exe --atoms --every 1 --count 3; atoms --json names the program's
class, its property and the atom named after its pid in eight hex digits, and blames the atoms
named with decimal numbers on nobody."""
import json
import os
import subprocess
import time

from wineharness import Helper, expect, main, program
from reader_check import view

SHAPE = "desksnap.trend.#.#"
MESSAGES = "DesksnapTrendMsg_#_#"


def atoms(builddir, *args, kind="--atoms"):
    result = subprocess.run(["wine", program(builddir, "desksnap"), kind, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600)
    expect(result.returncode == 0 and result.stdout, f"desksnap.exe {kind} {args} failed")
    return result.stdout


def madeby(output):
    lines = [l.split() for l in output.decode("latin-1").splitlines()]
    pid = next(int(l[1], 16) for l in lines if l[0] == "ids")
    top = next(l[2] for l in lines if l[:2] == ["window", "top"])
    return pid, top


def group(trend, table, shape):
    found = [g for g in trend["groups"] if g["table"] == table and g["shape"] == shape]
    expect(len(found) == 1, f"no group {table} {shape} in {[g['shape'] for g in trend['groups']]}")
    return found[0]


def text_of_atoms(builddir, report):
    text, _ = view(builddir, "atoms", reports=[report])
    return text.decode("utf-8", "replace").splitlines()


def checkstages(builddir):
    stages = 3
    helper = Helper(program(builddir, "leakdesk"), "stages", str(stages))
    reports = []
    try:
        for stage in range(1, stages + 1):
            suffix = "" if stage == 1 else f".{stage}"
            deadline = time.time() + 120
            while not os.path.exists(helper.ready + suffix):
                expect(helper.process.poll() is None, "leakdesk ended early")
                expect(time.time() < deadline, f"leakdesk did not reach stage {stage}")
                time.sleep(0.05)
            reports.append(atoms(builddir))
            if stage == stages:
                # The windows' classes and properties are in the extended report only.
                extended = atoms(builddir, kind="--extended")
            open(helper.go + suffix, "w").close()
    finally:
        helper.finish()
    pid, top = madeby(helper.output())
    for report in reports:
        expect(b"\n------------------------user atoms:" in report.replace(b"\r\n", b"\n")
               and b"children of wnd" not in report and b"wi: " not in report,
               "an atom-only report holds a window tree or no user atoms")

    out, err = view(builddir, "trend", "--json", reports=reports)
    trend = json.loads(out)
    expect(len(trend["snapshots"]) == stages and all(s["time"] for s in trend["snapshots"]),
           f"snapshots: {trend['snapshots']}")
    leak = group(trend, "global", SHAPE)
    first = leak["counts"][0]
    expect(leak["counts"] == [first, first + 10, first + 20] and first >= 10,
           f"global {SHAPE}: counts {leak['counts']}")
    expect(leak["rising"] and leak["growth"] == 20, f"global {SHAPE}: {leak}")
    named = {"how": "name", "pid": pid, "process": "leakdesk.exe"}
    expect(named in leak["used_by"],
           f"global {SHAPE} is not attributed to leakdesk ({pid}): {leak['used_by']}")
    messages = group(trend, "user", MESSAGES)
    first = messages["counts"][0]
    expect(messages["counts"] == [first, first + 5, first + 10] and messages["rising"],
           f"user {MESSAGES}: {messages}")
    expect(named in messages["used_by"],
           f"user {MESSAGES} is not attributed to leakdesk: {messages['used_by']}")
    tables = trend["tables"]["global"]
    expect(tables["capacity"] == 16384 and tables["rate_per_hour"] is not None
           and tables["full_in_hours"] is not None and tables["full_at"] is not None,
           f"the global table's projection: {tables}")
    expect(trend["groups"][0]["growth"] >= 20, "the largest growth is not first")
    text, _ = view(builddir, "trend", reports=reports)
    expect(f"+20  global  {SHAPE}".encode() in text and b"used by leakdesk.exe" in text
           and b"id in the name, a weaker match" in text,
           f"trend text:\n{text.decode('utf-8', 'replace')}")

    # Attribution in an extended snapshot of the last stage.
    out, _ = view(builddir, "atoms", "--json", reports=[extended])
    survey = json.loads(out)
    expect(set(survey["tables"]) == {"local", "global", "user"}, f"tables {survey['tables']}")
    uses = {}
    for atom in survey["atoms"]:
        for use in atom["used_by"]:
            uses.setdefault((atom["table"], atom["name"]), []).append(use)
    process = "leakdesk.exe"
    want = {
        ("global", f"DesksnapPid{pid:08X}"): {"how": "name", "window": None, "pid": pid,
                                               "process": process},
        ("global", "desksnap.leakprop"): {"how": "property", "window": top, "pid": pid,
                                          "process": process},
    }
    for key, use in want.items():
        expect(use in uses.get(key, []), f"{key}: {uses.get(key)}, expected {use}")
    # Decimal numbers name no one, not even the program's own pid.
    for name in [f"desksnap.pid.{pid}"] + [f"desksnap.decimal.{100 + i}" for i in range(12)]:
        expect(("global", name) not in uses, f"{name} is blamed on {uses.get(('global', name))}")
    expect(any(l.startswith("     12  desksnap.decimal.#  e.g. ") and
               l.endswith("  creator unknown")
               for l in text_of_atoms(builddir, extended)), "the decimal leak is not unknown")
    classes = [u for (table, name), found in uses.items() if name == "DesksnapLeakClass"
               for u in found]
    expect({"how": "class", "window": top, "pid": pid, "process": process} in classes,
           f"the class of leakdesk: {classes}")
    text, _ = view(builddir, "atoms", reports=[extended])
    line = next((l for l in text.decode("utf-8", "replace").splitlines() if SHAPE in l), "")
    expect(f"used by leakdesk.exe (pid {pid})" in line, f"atoms: {line!r}")


def checkseries(builddir):
    helper = Helper(program(builddir, "leakdesk"), "every", "200")
    try:
        helper.wait_ready()
        series = atoms(builddir, "--every", "1", "--count", "3")
    finally:
        helper.finish()
    pid, _ = madeby(helper.output())
    out, err = view(builddir, "trend", "--json", reports=[series])
    trend = json.loads(out)
    expect([s["index"] for s in trend["snapshots"]] == [1, 2, 3],
           f"a series of three: {trend['snapshots']}")
    seconds = [time.mktime(time.strptime(s["time"], "%Y-%m-%dT%H:%M:%SZ"))
               for s in trend["snapshots"]]
    expect(seconds == sorted(seconds) and seconds[2] - seconds[0] >= 2,
           f"times a second apart or more: {trend['snapshots']}")
    for table, shape in (("global", SHAPE), ("user", MESSAGES)):
        found = group(trend, table, shape)
        counts = found["counts"]
        expect(found["rising"] and counts == sorted(counts) and counts[2] > counts[0],
               f"{table} {shape} in the series: {found}")
        expect(found["rate_per_hour"] is not None and found["rate_per_hour"] > 0,
               f"per hour: {found}")
    expect({"how": "name", "pid": pid, "process": "leakdesk.exe"}
           in group(trend, "global", SHAPE)["used_by"],
           "the series' group is not attributed to leakdesk")
    # The scheduled check on the real series: a table that fills within a long time fires,
    # within no time it does not (nothing is full); the message names the table and the time.
    table = trend["tables"]["global"]
    expect(table["full_in_hours"] is not None and table["full_in_hours"] > 0,
           f"the series' global table: {table}")
    _, err = view(builddir, "trend", "--fail-within", "1000000", reports=[series], code=1)
    expect("global atoms: full in about " in err and ", at 20" in err
           and "within 1000000 hours" in err, f"--fail-within: {err!r}")
    view(builddir, "trend", "--fail-within", "0", reports=[series], code=0)
    view(builddir, "trend", "--fail-within", "nan", reports=[series], code=2)


def check(builddir):
    checkstages(builddir)
    checkseries(builddir)


if __name__ == "__main__":
    main(check)
