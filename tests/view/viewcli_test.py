"""desksnap-view's command line: exit codes, messages on standard error, standard input, output
that cannot be written.

    python3 tests/view/viewcli_test.py <desksnap-view> <fixtures folder> <version>
"""
import os
import subprocess
import sys
import tempfile

VIEW, FIXTURES, VERSION = sys.argv[1], sys.argv[2], sys.argv[3]
REPORT = os.path.join(FIXTURES, "windowdesk.report")
failures = []


def run(*args, stdin=b""):
    result = subprocess.run([VIEW, *args], input=stdin, capture_output=True, timeout=60)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def runto(stdout, *args):
    """Exit code and standard error of a run whose standard output is `stdout`."""
    result = subprocess.run([VIEW, *args], stdout=stdout, stderr=subprocess.PIPE, timeout=60)
    return result.returncode, result.stderr.decode("utf-8")


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


with open(REPORT, "rb") as f:
    report = f.read()
with tempfile.TemporaryDirectory() as folder:
    def file(name, content):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    empty = file("empty", b"")
    garbage = file("garbage", b"\x00\xff random\n")
    lines = report.split(b"\n")
    stray = file("stray", b"\n".join(lines[:4] + [b"stray text"] + lines[4:]))
    changed = file("changed", report.replace(b"'child one'", b"'child two'"))
    missing = os.path.join(folder, "missing")

    code, out, err = run("tree", REPORT)
    expect("tree", (code, err, out.count("\n")), (0, "", 16))
    expect("tree from standard input", run("tree", "-", stdin=report), (0, out, ""))
    expect("tree from standard input, no argument", run("tree", stdin=report), (0, out, ""))
    expect("a missing file", run("json", missing),
           (2, "", f"desksnap-view: {missing}: cannot open the file\n"))
    expect("an empty file", run("json", empty), (2, "", f"desksnap-view: {empty}: empty report\n"))
    code, out, err = run("json", garbage)
    expect("no report", (code, out, err.splitlines()[-1]),
           (2, "", f"desksnap-view: {garbage}: not a report of desksnap"))
    code, out, err = run("tree", stray)
    expect("a line out of place", (code, err),
           (0, f'desksnap-view: {stray}:5: not a line of a report: "stray text"\n'))
    expect("diff of the same", run("diff", REPORT, REPORT), (0, "", ""))
    expect("diff of a change", run("diff", REPORT, changed),
           (1, "~ wnd00020046 title: 'child one' -> 'child two'\n", ""))
    expect("diff of a missing file", run("diff", REPORT, missing)[0], 2)
    expect("version", run("--version")[:2], (0, f"desksnap-view {VERSION}\n"))
    expect("no subcommand", run()[0], 2)
    expect("an unknown subcommand", run("frobnicate")[0], 2)
    expect("an unknown code page", run("--codepage", "ebcdic", "tree", REPORT)[0], 2)
    expect("help", run("--help")[0], 0)

    # Every command writes through one checked writer: a full disk, or a reader of the pipe
    # that has gone, is a message and exit 2, never a silent success.
    writers = [("tree",), ("json",), ("atoms",), ("atoms", "--json"), ("html",),
               ("diff", REPORT), ("diff", "--json", REPORT)]
    for command in writers:
        what = " ".join(command)
        args = [*command, changed] if command[0] == "diff" else [*command, REPORT]
        with open("/dev/full", "wb") as full:
            expect(f"{what} to a full disk", runto(full, *args),
                   (2, "desksnap-view: standard output: No space left on device\n"))
        reader, writer = os.pipe()
        os.close(reader)
        try:
            expect(f"{what} to a closed pipe", runto(writer, *args),
                   (2, "desksnap-view: standard output: Broken pipe\n"))
        finally:
            os.close(writer)
    # diff of the same snapshot as text writes nothing, so nothing can fail.
    with open("/dev/full", "wb") as full:
        expect("diff of the same to a full disk", runto(full, "diff", REPORT, REPORT), (0, ""))
        expect("html -o to a full disk", runto(full, "html", "-o", "/dev/full", REPORT),
               (2, "desksnap-view: /dev/full: No space left on device\n"))

    # html -o writes the page byte for byte as it goes to standard output.
    page = subprocess.run([VIEW, "html", REPORT], capture_output=True, timeout=60).stdout
    written = os.path.join(folder, "page.html")
    expect("html -o", run("html", "-o", written, REPORT), (0, "", ""))
    with open(written, "rb") as f:
        expect("html -o writes the page of standard output", f.read() == page, True)
    unwritable = os.path.join(missing, "page.html")
    code, out, err = run("html", "-o", unwritable, REPORT)
    expect("html -o into a missing folder", (code, err),
           (2, f"desksnap-view: {unwritable}: No such file or directory\n"))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
