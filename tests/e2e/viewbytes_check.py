"""desksnap-view.exe under Wine writes the same bytes as the native desksnap-view for the same
report: every command to standard output, html also to a file with -o, with the same exit code
and the same messages. In a console window the page still goes out as its bytes, where the
tree goes out as its characters (tests/e2e/consolerun.exe shows what the console got).
The reports: the fixture of the known desktop (line ends "\\n"), desksnap.exe's own report of
the Wine desktop (line ends "\\r\\n", as it wrote them), and a made-up report of hostile
texts (bytes from 0x80 up, control bytes, backslashes and quotes, a line out of place).
Among the control bytes of its first title is Ctrl+Z (0x1a), where a file read as text on
Windows ends: every window after it is read from the file all the same.

    python3 tests/e2e/viewbytes_check.py build/windows [NATIVE-DESKSNAP-VIEW]

The native program is build/linux/desksnap-view beside the Windows build unless given; the
check builds it there when it is missing.
"""
import os
import subprocess
import sys
import tempfile

from wineharness import expect, main, program, winpath

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Titles of every byte that a line of a report can hold but the line end: printable ASCII, the
# control bytes and every byte from 0x80 up, 64 to a window; a class name and a property name
# of the same kind, and a line out of place. Bytes of code page 1252.
HOSTILE_BYTES = bytes(b for b in range(1, 256) if b not in (0x0a, 0x0d))


def hostilewindow(i, title):
    lead = f"win{i:02d}  wnd{i + 1:08x} : "
    return (f"{lead}tid=00000001 pid=00000002 '".encode("latin-1") + title + b"'\n" +
            f"hw={i + 1:08x}: pid=00000002 tid=00000001\n"
            f"{lead}class c02a: 'Cl\\ass\x1b\xe9'\n"
            f"{lead}module 'C:\\dir\\app\xe9.exe'\n"
            f"properties of wnd{i + 1:08x} {{\n"
            f"   property00 'p\xe9\\'=00400000: \"a\\\\b\",ff,\"'\"\n"
            f"   property01 'q'=L'w\\'\n"
            "}\n".encode("latin-1"))


HOSTILE = b"".join(hostilewindow(i, HOSTILE_BYTES[k:k + 64])
                   for i, k in enumerate(range(0, len(HOSTILE_BYTES), 64))) + (
    "stray \x85 line\n"
    "\n\n------------------------local atoms:\n\n"
    "atom c000 : local\xe9\n"
    "\n\n------------------------global atoms:\n\n"
    "globalatom c02a : Cl\\ass\x1b\xe9\n"
    "globalatom c02b : leak.0001\n"
    "globalatom c02c : leak.0002\n").encode("latin-1")


def nativeview(builddir):
    if len(sys.argv) > 2:
        return sys.argv[2]
    linux = os.path.join(os.path.dirname(os.path.abspath(builddir)), "linux")
    view = os.path.join(linux, "desksnap-view")
    if not os.path.exists(view):
        if not os.path.exists(os.path.join(linux, "CMakeCache.txt")):
            subprocess.run(["cmake", "--preset", "linux"], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", linux, "--target", "desksnap-view", "-j", "6"],
                       check=True, stdout=subprocess.DEVNULL)
    return view


def same(what, native, windows):
    if native == windows:
        return
    a, b = native or b"", windows or b""
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    expect(False, f"{what}: {len(a)} bytes natively, {len(b)} on Windows, first difference at "
                  f"{at}: {a[max(0, at - 20):at + 20]!r} / {b[max(0, at - 20):at + 20]!r}")


def run(command, stdin=None):
    result = subprocess.run(command, input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=600)
    return result.returncode, result.stdout, result.stderr


def inconsole(builddir, folder, line):
    """The exit code of desksnap-view.exe with its output on a console of its own, and what the
    console shows, as UTF-8."""
    shown = os.path.join(folder, "console.txt")
    result = subprocess.run(["wine", program(builddir, "consolerun"), winpath(shown),
                             winpath(os.path.join(builddir, "desksnap-view.exe")), *line],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    expect(result.returncode != 125, f"no console: {result.stderr.decode(errors='replace')}")
    with open(shown, "rb") as f:
        return result.returncode, f.read().decode("utf-16-le").encode("utf-8")


def check(builddir):
    native = nativeview(builddir)
    exe = os.path.join(builddir, "desksnap-view.exe")
    snapshot = subprocess.run(["wine", program(builddir, "desksnap")], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=600).stdout
    expect(b"\r\n" in snapshot, "desksnap.exe wrote no report with Windows line ends")
    with open(os.path.join(ROOT, "tests", "fixtures", "windowdesk.report"), "rb") as f:
        fixture = f.read()
    changed = fixture.replace(b"'child one'", b"'child two'")
    compared = 0
    with tempfile.TemporaryDirectory(prefix="desksnap-viewbytes-") as folder:
        def file(name, content):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(content)
            return path

        reports = {"fixture": file("fixture.report", fixture),
                   "snapshot": file("snapshot.report", snapshot),
                   "hostile": file("hostile.report", HOSTILE)}
        other = file("changed.report", changed)
        for name, path in reports.items():
            commands = [["tree"], ["json"], ["atoms"], ["atoms", "--json"], ["html"],
                        ["find", "--title", "child"], ["find", "--json", "--title", "e"],
                        ["--codepage", "utf-8", "tree"], ["diff", "@"], ["diff", "--json", "@"],
                        ["html", "-o", "@page"]]
            for command in commands:
                what = f"{' '.join(command)} of the {name} report"
                outputs = []
                for side, args, name_of in (("native", [native], lambda p: p),
                                            ("windows", ["wine", exe], winpath)):
                    page = os.path.join(folder, f"{side}.html")
                    line = [name_of(other) if a == "@" else name_of(page) if a == "@page" else a
                            for a in command] + [name_of(path)]
                    code, out, err = run(args + line)
                    written = None
                    if "@page" in command:
                        with open(page, "rb") as f:
                            written = f.read()
                    # Messages name the files as each side names them; the console's line ends
                    # of standard error are Windows' own.
                    err = err.replace(b"\r\n", b"\n")
                    for p in (path, other, page):
                        err = err.replace(name_of(p).encode(), os.path.basename(p).encode())
                    outputs.append((code, out, written, err))
                (ncode, nout, nfile, nerr), (wcode, wout, wfile, werr) = outputs
                expect(ncode == wcode, f"{what}: exit {wcode} on Windows, {ncode} natively")
                same(f"{what}: standard output", nout, wout)
                same(f"{what}: the file", nfile, wfile)
                same(f"{what}: standard error", nerr, werr)
                compared += 1
            # A report on standard input reads as the same file.
            with open(path, "rb") as f:
                content = f.read()
            ncode, nout, _ = run([native, "tree", "-"], content)
            wcode, wout, _ = run(["wine", exe, "tree", "-"], content)
            expect(ncode == wcode, f"tree of the {name} report from standard input: exit "
                                   f"{wcode} on Windows, {ncode} natively")
            same(f"tree of the {name} report from standard input", nout, wout)
            # In a console: the page byte for byte, each byte one character of ISO-8859-1 there;
            # the tree as the characters of its UTF-8.
            for command, characters in ((["html"], lambda out: out.decode("latin-1")),
                                        (["tree"], lambda out: out.decode("utf-8"))):
                ncode, nout, _ = run([native, *command, path])
                wcode, shown = inconsole(builddir, folder, [*command, winpath(path)])
                what = f"{command[0]} of the {name} report in a console"
                expect(ncode == wcode, f"{what}: exit {wcode} on Windows, {ncode} natively")
                same(what, characters(nout).encode("utf-8"), shown)
                compared += 1
    print(f"   {compared} outputs of {len(reports)} reports the same on both")


if __name__ == "__main__":
    main(check)
