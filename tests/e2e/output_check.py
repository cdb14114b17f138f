"""desksnap.exe's output under Wine: -o FILE (the bytes of standard output, replacing the file
whole, or appended report by report with --every), output that fails (a full disk: a message
and exit 2; a reader that has gone: quietly and at once), and numeric options that are no
number of seconds."""
import os
import re
import subprocess
import tempfile
import time

from wineharness import expect, main, program, winpath

END = b"\r\n\r\n------------------------end:\r\n\r\n"
START = re.compile(rb"desksnap report 2 \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\r\n")


def shape(report):
    """The report's section headers and the first word of each line, in order."""
    return [line.split(b" ")[0] for line in report.split(b"\r\n") if not line.startswith(b"global")]


def run(builddir, *arguments, **streams):
    streams.setdefault("stdout", subprocess.PIPE)
    result = subprocess.run(["wine", program(builddir, "desksnap"), *arguments],
                            stderr=subprocess.PIPE, timeout=300, **streams)
    return result.returncode, result.stdout, result.stderr.replace(b"\r\n", b"\n")


def check(builddir):
    for wrong in (["--every", "nan"], ["--every", "inf"], ["--every", "0"],
                  ["--every", "1", "--count", "-1"]):
        code, out, err = run(builddir, *wrong)
        expect(code == 2 and out == b"" and err.startswith(b"desksnap: ") and
               err.endswith(b"; see --help\n") and b" must be " in err,
               f"{wrong}: exit {code}, {err!r}")

    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "snap.txt")
        with open(target, "wb") as old:
            old.write(b"an older text, longer than the report of the atoms\r\n" * 2000)
        code, out, err = run(builddir, "-o", winpath(target))
        code2, direct, _ = run(builddir, "--every", "1", "--count", "1")
        with open(target, "rb") as f:
            written = f.read()
        expect(code == 0 and out == b"" and err == b"", f"-o: exit {code}, {err!r}")
        # Wine's own windows and atoms change between two runs: the form is what must agree.
        expect(shape(written) == shape(direct) and START.match(written) is not None and
               written.endswith(END) and written.count(b"\n") == written.count(b"\r\n"),
               "-o FILE: not the bytes of standard output, whole, with its line ends")
        expect(os.listdir(folder) == ["snap.txt"], f"-o left {os.listdir(folder)}")
        for count in (2, 1):
            code, _, err = run(builddir, "--atoms", "--every", "0.1", "--count", str(count),
                               "-o", winpath(target))
            expect(code == 0, f"-o --every: exit {code}, {err!r}")
        with open(target, "rb") as f:
            series = f.read()
        expect(series.startswith(written) and series.count(END) == 4 and
               len(START.findall(series)) == 4, f"-o --every: {series.count(END)} reports")

    # A full disk: the message and exit 2, in a series and in a single report.
    for options in (["--every", "1", "--count", "2"], ["--atoms"]):
        with open("/dev/full", "wb") as full:
            code, _, err = run(builddir, *options, stdout=full)
        expect(code == 2 and err == b"desksnap: standard output: No space left on device\n",
               f"{options} > /dev/full: exit {code}, {err!r}")

    # `| head -c 100`: the series ends at once when its reader has gone, with nothing said.
    started = time.monotonic()
    process = subprocess.Popen(["wine", program(builddir, "desksnap"), "--every", "1"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    first = process.stdout.read(100)
    process.stdout.close()
    try:
        err = process.stderr.read()
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        expect(False, "--every went on writing after its reader had gone")
    expect(len(first) == 100 and code == 0 and err == b"",
           f"| head -c 100: exit {code}, {err!r}")
    return f"-o, a full disk and a closed pipe ({time.monotonic() - started:.1f}s for the pipe)"


if __name__ == "__main__":
    main(check)
