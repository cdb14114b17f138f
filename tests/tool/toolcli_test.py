"""desksnap's command line on the Linux layer: the run without arguments, --help, --version,
wrong command lines and their messages, the start line of a run with options, -o FILE, a
series that Ctrl+C (SIGINT) ends after a whole report, and output that fails.

    python3 tests/tool/toolcli_test.py <desksnap> <version>
"""
import os
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time

TOOL, VERSION = sys.argv[1], sys.argv[2]
END = b"\n\n------------------------end:\n\n"
START = re.compile(rb"desksnap report 2 (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)\n")
LOCAL = b"\n\n------------------------local atoms:\n\n"
failures = []


def run(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def untimed(report):
    """The report without its times, which differ between two runs."""
    return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"TIME", report)


def expect(what, condition):
    if not condition:
        failures.append(what)


code, plain, err = run()
expect(f"no arguments: exit {code}, {err[:100]!r}", code == 0 and err == b"")
expect("no arguments: the plain report", plain.startswith(LOCAL) and END not in plain and
       b"user atoms" not in plain)

code, out, err = run("--version")
expect(f"--version: {code} {out!r}", code == 0 and out == b"desksnap " + VERSION.encode() + b"\n")
code, out, err = run("--help")
expect(f"--help: {code} {out[:80]!r}", code == 0 and b"Usage" in out and b"--atoms" in out and
       LOCAL not in out and err == b"")
# A wrong command line: exit 2, nothing on standard output, and one line on standard error
# that names the program and --help; the numeric options say their range in words.
for wrong, words in (
        (["--extnded"], b"--extnded"), (["-x"], b"-x"), (["word"], b"word"),
        (["--every"], b"--every"), (["--every", "x"], b"x"), (["--count", "3"], b"--every"),
        (["--atoms", "--extended"], b"--extended"), (["-o"], b"FILE"), (["-o", ""], b"FILE"),
        (["--every", "-1"], b"SECONDS must be more than 0"),
        (["--every", "0"], b"SECONDS must be more than 0"),
        (["--every", "nan"], b"SECONDS must be more than 0"),
        (["--every", "NaN"], b"SECONDS must be more than 0"),
        (["--every", "inf"], b"SECONDS must be more than 0"),
        (["--every", "-inf"], b"SECONDS must be more than 0"),
        (["--every", "1e999"], b"SECONDS must be more than 0"),
        (["--every", "1", "--count", "0"], b"N must be 1 or more"),
        (["--every", "1", "--count", "-1"], b"N must be 1 or more"),
        (["--every", "1", "--count", "1.5"], b"1.5"),
        (["--every", "1", "--count", "nan"], b"nan")):
    code, out, err = run(*wrong)
    expect(f"{wrong}: exit {code}, {len(out)} bytes out, {err[:120]!r}",
           code == 2 and out == b"" and err.startswith(b"desksnap: ") and
           err.endswith(b"; see --help\n") and err.count(b"\n") == 1 and words in err)

code, out, err = run("--every", "0.1", "--count", "3")
expect(f"a plain series: exit {code}", code == 0 and out.count(END) == 3 and
       out.count(LOCAL) == 3 and out.endswith(END))
starts = START.findall(out)
expect(f"each report of a series begins with its start line: {starts}",
       len(starts) == 3 and [m.start() for m in START.finditer(out)][0] == 0 and
       all(out[m.start() - len(END):m.start()] == END for m in list(START.finditer(out))[1:]))
code, out, err = run("--extended")
start = START.match(out)
expect("--extended: its start line, the plain report, its end line", code == 0 and
       start is not None and out.endswith(END) and out[start.end():].startswith(plain))
expect("the start line tells the snapshot's time",
       start is not None and b"\ntime " + start.group(1) + b"\n" in out)
for options in (["--atoms"], ["--every", "1", "--count", "1"]):
    code, out, err = run(*options)
    expect(f"{options}: begins with its start line", code == 0 and START.match(out) is not None)

# -o FILE: the same bytes as standard output gets, in a file of that name; one report replaces
# the file, never appends; a series appends each whole report. Nothing is left beside it.
with tempfile.TemporaryDirectory() as folder:
    target = os.path.join(folder, "snap.txt")
    with open(target, "wb") as old:
        old.write(b"an older and much longer text than any report of an empty desktop\n" * 50)
    # The plain report, framed: as the single report of a series gives it on standard output
    # (the processes of --atoms and --extended change between two runs).
    code, out, err = run("-o", target)
    with open(target, "rb") as f:
        written = f.read()
    code2, direct, _ = run("--every", "1", "--count", "1")
    expect(f"-o: exit {code}, {len(out)} bytes out, {err!r}", code == 0 and out == b"" and
           err == b"")
    expect("-o replaces the file with the report's bytes",
           untimed(written) == untimed(direct) and written.endswith(END) and
           START.match(written) is not None and b"older" not in written)
    code, _, err = run("--extended", "--output", target)
    with open(target, "rb") as f:
        again = f.read()
    expect(f"-o again: one report, {again.count(END)} end lines",
           code == 0 and again.count(END) == 1 and len(START.findall(again)) == 1)
    expect(f"-o leaves nothing beside the file: {os.listdir(folder)}",
           os.listdir(folder) == ["snap.txt"])
    code, _, err = run("--every", "0.05", "--count", "2", "-o", target)
    code, _, err = run("--every", "0.05", "--count", "3", "-o", target)
    with open(target, "rb") as f:
        series = f.read()
    expect(f"-o with --every appends: exit {code}, {series.count(END)} end lines",
           code == 0 and series.startswith(again) and series.count(END) == 6 and
           len(START.findall(series)) == 6 and series.endswith(END))
    missing = os.path.join(folder, "no such folder", "snap.txt")
    for options in ([], ["--every", "1", "--count", "1"]):
        code, out, err = run(*options, "-o", missing)
        expect(f"-o into a missing folder {options}: exit {code}, {err!r}",
               code == 2 and out == b"" and err.startswith(b"desksnap: ") and
               b"No such file or directory" in err and err.count(b"\n") == 1)
    expect("a failed -o leaves the folder as it was", os.listdir(folder) == ["snap.txt"])
    # A named pipe (as a device) is written in place: a file renamed over it would take its place.
    fifo = os.path.join(folder, "pipe")
    os.mkfifo(fifo)
    reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
    code, out, err = run("--atoms", "-o", fifo)
    piped = reader.communicate(timeout=20)[0]
    expect(f"-o into a named pipe: exit {code}, {err!r}, {len(piped)} bytes through it",
           code == 0 and piped.startswith(b"desksnap report ") and END in piped)
    expect("-o leaves a named pipe a pipe, and nothing beside it",
           stat.S_ISFIFO(os.stat(fifo).st_mode) and sorted(os.listdir(folder)) == ["pipe",
                                                                                   "snap.txt"])
    # -o naming a folder: the report is written, but cannot take the folder's place. The run
    # fails with the folder's name, and what it wrote beside the folder is gone again.
    taken = os.path.join(folder, "taken")
    os.mkdir(taken)
    beside = sorted(os.listdir(folder))
    with open(os.path.join(taken, "inside.txt"), "wb") as inside:
        inside.write(b"kept\n")
    for options in ([], ["--extended"], ["--every", "1", "--count", "1"]):
        code, out, err = run(*options, "-o", taken)
        expect(f"-o naming a folder {options}: exit {code}, {len(out)} bytes out, {err!r}",
               code == 2 and out == b"" and
               err == b"desksnap: " + taken.encode() + b": Is a directory\n")
        expect(f"-o naming a folder {options} leaves nothing beside it: "
               f"{sorted(os.listdir(folder))}, {os.listdir(taken)}",
               sorted(os.listdir(folder)) == beside and
               os.listdir(taken) == ["inside.txt"])

# A failed write ends the run: a full disk with a message and exit 2, in a single report and
# in a series; a reader that has gone, quietly and at once.
if os.path.exists("/dev/full"):
    # (Without arguments the run is the plain report of exit code 0, whatever happens.)
    for options in (["--every", "1", "--count", "2"], ["--every", "1"], ["--atoms"],
                    ["--extended"]):
        with open("/dev/full", "wb") as full:
            started = time.monotonic()
            result = subprocess.run([TOOL, *options], stdout=full, stderr=subprocess.PIPE,
                                    timeout=60)
        expect(f"{options} > /dev/full: exit {result.returncode}, {result.stderr!r}, "
               f"{time.monotonic() - started:.1f}s",
               result.returncode == 2 and
               result.stderr == b"desksnap: standard output: No space left on device\n" and
               time.monotonic() - started < 5)
    code, out, err = run("-o", "/dev/full", "--every", "1", "--count", "2")
    expect(f"-o /dev/full --every: exit {code}, {err!r}",
           code == 2 and err == b"desksnap: /dev/full: No space left on device\n")
for ignored in (False, True):
    # With SIGPIPE ignored (as some shells and services run programs) the write fails instead.
    process = subprocess.Popen(
        [TOOL, "--every", "0.2"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored else None)
    first = process.stdout.read(100)
    process.stdout.close()
    try:
        err = process.stderr.read()
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    expect(f"a closed pipe (SIGPIPE ignored: {ignored}): exit {process.returncode}, {err!r}",
           len(first) == 100 and process.returncode in (0, -signal.SIGPIPE, 141) and err == b"")

# Ctrl+C between reports and while one is written: the series ends after a whole report.
for delay in (0.15, 0.35, 0.8):
    process = subprocess.Popen([TOOL, "--atoms", "--every", "0.3"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    time.sleep(delay)
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=60)
    reports = out.count(LOCAL)
    expect(f"SIGINT after {delay}s: exit {process.returncode}, {reports} reports, "
           f"{out.count(END)} end lines, {out[-40:]!r} last",
           process.returncode == 0 and reports >= 1 and out.count(END) == reports and
           out.endswith(END))

for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
