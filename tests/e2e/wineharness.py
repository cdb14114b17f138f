"""Shared helpers of the end-to-end checks: Windows programs under Wine, the report's sections.

The environment (WINEPREFIX, DISPLAY, WINEDEBUG) comes from scripts/wine-env.sh.
"""
import os
import subprocess
import sys
import tempfile
import time


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def winpath(path):
    """The Wine (Z:) name of a Unix path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def program(builddir, name):
    return os.path.join(builddir, "tests", "e2e", name + ".exe") if name != "desksnap" \
        else os.path.join(builddir, "desksnap.exe")


class Helper:
    """A test program that builds a known state, says it is ready and stays until told to go."""

    def __init__(self, exe, *args):
        self.dir = tempfile.mkdtemp(prefix="desksnap-e2e-")
        self.ready = os.path.join(self.dir, "ready")
        self.go = os.path.join(self.dir, "go")
        self.out = open(os.path.join(self.dir, "stdout"), "wb")
        self.process = subprocess.Popen(
            ["wine", exe, winpath(self.ready), winpath(self.go), *args],
            stdout=self.out, stderr=subprocess.DEVNULL)

    def wait_ready(self, seconds=60):
        deadline = time.time() + seconds
        while not os.path.exists(self.ready):
            expect(self.process.poll() is None, "test program ended before it was ready")
            expect(time.time() < deadline, "test program was not ready in time")
            time.sleep(0.05)

    def output(self):
        with open(os.path.join(self.dir, "stdout"), "rb") as f:
            return f.read().replace(b"\r\n", b"\n")

    def finish(self):
        open(self.go, "w").close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.out.close()


def snapshot_beside(builddir, name, *args):
    """Runs desksnap.exe once while the test program `name` holds its desktop; gives
    (exit code, report, what the test program wrote)."""
    helper = Helper(program(builddir, name), *args)
    try:
        helper.wait_ready()
        code, report = run_desksnap(builddir)
    finally:
        helper.finish()
    return code, report, helper.output()


def run_desksnap(builddir, timeout=600, arguments=()):
    """Runs desksnap.exe; returns (exit code, report bytes with line ends as "\\n")."""
    result = subprocess.run(["wine", program(builddir, "desksnap"), *arguments],
                            stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=timeout)
    return result.returncode, result.stdout.replace(b"\r\n", b"\n")


LOCAL_HEADER = b"\n\n------------------------local atoms:\n\n"
GLOBAL_HEADER = b"\n\n------------------------global atoms:\n\n"


def sections(report):
    """Splits a report into (window tree, local atom lines, global atom lines)."""
    first = report.find(LOCAL_HEADER)
    expect(first >= 0, "no local atoms header")
    second = report.find(GLOBAL_HEADER, first + len(LOCAL_HEADER))
    expect(second >= 0, "no global atoms header after the local one")
    tree = report[:first]
    local = report[first + len(LOCAL_HEADER):second]
    glob = report[second + len(GLOBAL_HEADER):]
    return tree, local.splitlines(), glob.splitlines()


def main(check):
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    name = os.path.basename(sys.argv[0])
    started = time.time()
    try:
        check(builddir)
    except CheckFailed as failure:
        print(f"FAILED {name}: {failure}")
        sys.exit(1)
    print(f"passed {name} ({time.time() - started:.1f}s)")
