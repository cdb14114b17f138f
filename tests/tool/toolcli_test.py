"""desksnap's command line on the Linux layer: the run without arguments, --help, --version,
wrong command lines, and a series that Ctrl+C (SIGINT) ends after a whole report.

    python3 tests/tool/toolcli_test.py <desksnap> <version>
"""
import signal
import subprocess
import sys
import time

TOOL, VERSION = sys.argv[1], sys.argv[2]
END = b"\n\n------------------------end:\n\n"
LOCAL = b"\n\n------------------------local atoms:\n\n"
failures = []


def run(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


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
for wrong in (["--extnded"], ["-x"], ["word"], ["--every"], ["--every", "-1"], ["--every", "x"],
              ["--count", "3"], ["--every", "1", "--count", "0"], ["--atoms", "--extended"]):
    code, out, err = run(*wrong)
    expect(f"{wrong}: exit {code}, {len(out)} bytes out, {err[:80]!r}",
           code == 2 and out == b"" and err.startswith(b"desksnap: ") and b"Usage" in err)

code, out, err = run("--every", "0.1", "--count", "3")
expect(f"a plain series: exit {code}", code == 0 and out.count(END) == 3 and
       out.count(LOCAL) == 3 and out.endswith(END))
code, out, err = run("--extended")
expect("--extended ends in its end line", code == 0 and out.endswith(END) and
       out.startswith(plain))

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
