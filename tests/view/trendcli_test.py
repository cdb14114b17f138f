"""desksnap-view trend and atoms as a scheduled check sees them: the answer first, the
projection in every form, unknown tables, files left out, hosts, and numbers that are no
numbers.

    python3 tests/view/trendcli_test.py <desksnap-view>
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile

VIEW = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
ATOMSERIES = os.path.join(HERE, "..", "..", "bench", "atomseries.py")
RULE = "\n\n------------------------%s:\n\n"
failures = []


def run(*args):
    result = subprocess.run([VIEW, *args], capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


def report(globals_, users=None, time=None, host=None, end=True):
    """An atom-only report: `users` None for a plain report, without the extended sections."""
    out = [RULE % "local atoms", RULE % "global atoms"]
    out += ["globalatom %04x : %s\n" % (0xc000 + i, name) for i, name in enumerate(globals_)]
    if users is None:
        return "".join(out)
    out.append(RULE % "user atoms")
    out += ["useratom %04x : %s\n" % (0xc000 + i, name) for i, name in enumerate(users)]
    out.append(RULE % "processes")
    out.append('process 000002a4 : parent=00000020 threads=0001 session=00000001 bits=32 '
               'exe="leaky.exe" image=-\n')
    out.append(RULE % "snapshot")
    out.append("tool desksnap 1.0.0\n")
    if time:
        out.append(f"time {time}\n")
    if host:
        out.append(f'computer "{host}"\n')
    if end:
        out.append(RULE % "end")
    return "".join(out)


def leaking(n, hour, host=None, minute=0):
    steady = [f"Steady.{i}" for i in range(5)]
    return report(steady + [f"Leak000002A4.{i}" for i in range(n)], ["WM_STEADY"],
                  f"2027-01-04T{hour:02d}:{minute:02d}:00Z", host)


with tempfile.TemporaryDirectory(prefix="desksnap-trendcli-") as folder:
    def file(name, text):
        path = os.path.join(folder, name)
        with open(path, "w", newline="\n") as f:
            f.write(text)
        return path

    # A made-up day at one snapshot a minute, a leak of one shape per table.
    day = os.path.join(folder, "day")
    subprocess.run([sys.executable, ATOMSERIES, day, "--snapshots", "1440", "--atoms", "20",
                    "--processes", "4"], check=True)
    files = sorted(os.path.join(day, f) for f in os.listdir(day))
    code, out, err = run("trend", *files)
    lines = out.splitlines()
    expect("day: exit and messages", (code, err), (0, ""))
    expect("day: the span first", lines[0],
           "snapshots: 1440, 2026-12-21T00:00:00Z to 2026-12-21T23:59:00Z (23.98 hours)")
    # 20 desktop atoms and the leak, 0 to 1,439: +60.0 an hour, 14,925 left: 248.75 hours.
    expect("day: the global table, its rate, capacity and projection", lines[3],
           "global atoms: 20 -> 1459 of 16384 string atoms, +1439, +60.0 per hour; full in "
           "about 10 days, at 2027-01-01T08:44Z")
    grew = lines.index("groups that grew:")
    expect("day: the rising group within the first lines", grew < 8, True)
    expect("day: the leak first, with its process as a weaker match",
           (lines[grew + 1].split()[:3], lines[grew + 1].endswith(
               "used by prog3.exe (pid 44): id in the name, a weaker match")),
           (["+1439", "global", "Leak#.#"], True))
    table = lines.index(next(l for l in lines if l.startswith("time table")))
    expect("day: the time table last, about 20 rows", (table > grew, len(lines) - table - 2),
           (True, 20))
    expect("day: the time table's first and last rows", (lines[table + 2].split()[0],
           lines[-1].split()[0]), ("2026-12-21T00:00:00Z", "2026-12-21T23:59:00Z"))
    code, out, err = run("trend", "--rows", "all", *files)
    expect("day: --rows all", len(out.splitlines()) - out.splitlines().index(
        next(l for l in out.splitlines() if l.startswith("time "))) - 1, 1440)
    code, out, err = run("trend", "--json", *files)
    doc = json.loads(out)
    g = doc["tables"]["global"]
    expect("day --json: the projection fields",
           (g["capacity"], round(g["rate_per_hour"], 2), round(g["full_in_hours"], 2),
            g["full_at"]), (16384, 60.0, 248.75, "2027-01-01T08:44:00Z"))
    expect("day --json: a table that does not grow", (doc["tables"]["local"]["rate_per_hour"],
           doc["tables"]["local"]["full_in_hours"], doc["tables"]["local"]["full_at"]),
           (0.0, None, None))
    expect("day --json: the group's rate", (doc["groups"][0]["shape"],
           round(doc["groups"][0]["rate_per_hour"], 2)), ("Leak#.#", 60.0))
    # The same day an hour apart, for the scheduled check: the global table, +60 an hour,
    # is full in 249.7 hours; the user table, +30, in 522.5.
    hourly = files[::60]
    for hours, want in (("1", []), ("249.7", []), ("249.8", ["global"]), ("522", ["global"]),
                        ("523", ["global", "user"]), ("1e12", ["global", "user"])):
        code, out, err = run("trend", "--fail-within", hours, *hourly)
        expect(f"--fail-within {hours}", (code, err.splitlines()),
               (1 if want else 0, [{
                   "global": "desksnap-view: global atoms: full in about 10 days, at "
                             f"2027-01-01T08:44Z, within {hours} hours",
                   "user": "desksnap-view: user atoms: full in about 22 days, at "
                           f"2027-01-12T17:28Z, within {hours} hours"}[t] for t in want]))
    for bad in ("nan", "inf", "-inf", "-1", "soon", "1e400"):
        code, out, err = run("trend", "--fail-within", bad, *files[:2])
        expect(f"--fail-within {bad}", (code, out, "HOURS must be a number of 0 or more" in err),
               (2, "", True))

    # A full table: full since the first snapshot that was full, and --fail-within 0 fires.
    full = [f"Fill.{i}" for i in range(16384)]
    fullseries = file("full", leaking(0, 10) + report(full, ["WM_STEADY"],
                      "2027-01-04T11:00:00Z") + report(full, ["WM_STEADY"],
                                                       "2027-01-04T12:00:00Z"))
    code, out, err = run("trend", "--fail-within", "0", fullseries)
    expect("a full table", (code, "global atoms: 5 -> 16384 of 16384 string atoms, +16379, "
           "+8189.5 per hour; full since 2027-01-04T11:00Z" in out.splitlines(), err),
           (1, True, "desksnap-view: global atoms: full since 2027-01-04T11:00Z, within 0 "
            "hours\n"))
    # atoms --fail-at: a percentage said as given; no number is refused.
    almost = file("almost", report(full[:16383], ["WM_STEADY"], "2027-01-04T11:00:00Z"))
    code, out, err = run("atoms", "--fail-at", "99.99", almost)
    expect("atoms --fail-at 99.99", (code, err),
           (1, "desksnap-view: global atoms: 16383 string atoms, 100.0% of the 16384, at or "
               "above 99.99%\n"))
    for bad in ("nan", "NaN", "inf", "-0.5", "100.5", "half"):
        code, out, err = run("atoms", "--fail-at", bad, almost)
        expect(f"atoms --fail-at {bad}", (code, out, "PERCENT must be a number from 0 to 100"
                                          in err), (2, "", True))

    # A plain report among extended ones: its user table is unknown, not 0, and no group rises
    # across it.
    plain = file("plain", report([f"Steady.{i}" for i in range(5)]))
    ext = file("ext", leaking(0, 10) + leaking(0, 11))
    code, out, err = run("trend", "--json", plain, ext)
    doc = json.loads(out)
    expect("plain and extended: counts", (code, doc["tables"]["user"]["counts"],
           doc["tables"]["global"]["counts"]), (0, [None, 1, 1], [5, 5, 5]))
    expect("plain and extended: no rising group", [g["shape"] for g in doc["groups"]
                                                   if g["rising"]], [])
    expect("plain and extended: a user group's count where the table is unknown",
           [g["counts"] for g in doc["groups"] if g["table"] == "user"], [[None, 1, 1]])
    # A plain report names no computer: it joins the trend of the one the others name.
    hosted = file("hosted", leaking(0, 10, "DESK") + leaking(0, 11, "DESK"))
    code, out, err = run("trend", "--json", plain, hosted)
    doc = json.loads(out)
    expect("a plain report and a named computer", (code, err, [s["host"] for s in
           doc["snapshots"]], doc["tables"]["user"]["counts"]),
           (0, "", [None, "DESK", "DESK"], [None, 1, 1]))
    code, out, err = run("trend", plain, ext)
    rows = out.splitlines()[-3:]
    expect("plain and extended: a blank in the time table", rows[0].split(),
           ["-", "0", "5", f"{plain}#1"])
    expect("plain and extended: no group grew", "no group grew" in out.splitlines(), True)

    # Snapshots without times keep the order of the arguments, however the files are read.
    untimed = [file(f"untimed{i}", report([f"Plain.{k}" for k in range(i)])) for i in range(40)]
    order = [39 - i for i in range(40)]
    code, out, err = run("trend", "--json", *[untimed[i] for i in order])
    doc = json.loads(out)
    expect("untimed files in the order of the arguments", (code, doc["tables"]["global"]
           ["counts"], [os.path.basename(s["source"]) for s in doc["snapshots"]]),
           (0, order, [f"untimed{i}" for i in order]))

    # Bad files are left out and named; the rest is read.
    empty = file("empty", "")
    half = file("half", leaking(3, 12).split(RULE % "end")[0])
    notreport = file("notreport", "hello\nworld\n")
    series = file("series", leaking(1, 9) + leaking(2, 10) + leaking(3, 11).split(
        RULE % "processes")[0] + RULE % "processes")
    code, out, err = run("trend", "--json", empty, half, notreport, series)
    doc = json.loads(out) if code == 0 else {"snapshots": []}
    expect("bad files: exit and the snapshots read",
           (code, [(os.path.basename(s["source"]), s["index"]) for s in doc["snapshots"]]),
           (0, [("series", 1), ("series", 2)]))
    expect("bad files: each named", sorted(
        os.path.basename(l.split(": ")[1]) for l in err.splitlines()),
        ["empty", "half", "notreport", "series"])
    expect("bad files: the cut report named with its place",
           f"desksnap-view: {series}: report 3 is cut before its end, left out of the trend"
           in err.splitlines(), True)
    # A cut report between two whole ones: its atoms count in neither.
    between = file("between", leaking(1, 9) + leaking(40, 10).split(RULE % "processes")[0] +
                   RULE % "processes" + leaking(2, 11))
    code, out, err = run("trend", "--json", between)
    doc = json.loads(out) if code == 0 else {"tables": {"global": {"counts": []}}}
    expect("a cut report between whole ones: the counts of the whole ones",
           (code, doc["tables"]["global"]["counts"], err),
           (0, [6, 7], f"desksnap-view: {between}: report 2 is cut before its end, left out of "
                       "the trend\n"))
    code, out, err = run("trend", empty, half)
    expect("bad files only", (code, out, err.splitlines()[-1]),
           (2, "", "desksnap-view: no snapshot to read"))

    # Two hosts, one leaking: --by-host reports the leak there only, the soonest full first.
    leaky = file("leaky", "".join(leaking(10 * k, 10 + k, "LEAKY") for k in range(3)))
    calm = file("calm", "".join(leaking(0, 10, "CALM", m) for m in range(4)))
    code, out, err = run("trend", "--by-host", "--json", calm, leaky)
    doc = json.loads(out)
    expect("--by-host --json", (code, err, [(h["host"], len(h["snapshots"]),
           [g["shape"] for g in h["groups"] if g["rising"]]) for h in doc["hosts"]]),
           (0, "", [("LEAKY", 3, ["Leak#.#"]), ("CALM", 4, [])]))
    expect("--by-host --json: a host's tables", sorted(doc["hosts"][0]["tables"]["global"]),
           ["capacity", "counts", "full_at", "full_in_hours", "rate_per_hour"])
    code, out, err = run("trend", "--by-host", calm, leaky)
    hosts = [l for l in out.splitlines() if l.startswith("host ")]
    expect("--by-host text", (code, hosts), (0, ["host LEAKY", "host CALM"]))
    code, out, err = run("trend", "--json", calm, leaky)
    doc = json.loads(out)
    expect("several hosts without --by-host: the host of the most snapshots, said",
           (code, len(doc["snapshots"]), {s["host"] for s in doc["snapshots"]}, err),
           (0, 4, {"CALM"}, "desksnap-view: the snapshots come from 2 computers; this trend is "
            "of CALM, which has the most (4); --by-host gives one trend per computer\n"))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
