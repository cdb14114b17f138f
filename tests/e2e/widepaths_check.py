"""Windows habits of both programs under Wine: file names outside the ANSI code page and
help by "/?".

- desksnap-view.exe reads a report named "Жsnap.txt" as it reads the same bytes named
  "plain.txt", writes `html -o` and `json -o` to "Жout.html" and "Жout.json" under those very
  names, and names a missing "Жmissing.txt" by its letters;
- desksnap.exe -o writes its report to "Жreport.txt" under that name, replacing a file there;
- "/?" and "-?" print the help of desksnap.exe and of desksnap-view.exe (and after a
  subcommand, its own), as --help does, with exit 0.

    python3 tests/e2e/widepaths_check.py build/windows
"""
import json
import os
import shutil
import subprocess
import tempfile

from wineharness import expect, main, program, winpath

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "windowdesk.report")


def run(exe, *arguments):
    # Wine makes the wide command line from the UTF-8 of the arguments.
    environment = dict(os.environ, LANG="C.UTF-8")
    result = subprocess.run(["wine", exe, *arguments], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120, env=environment)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def checknames(builddir, folder):
    view = os.path.join(builddir, "desksnap-view.exe")
    for name in ("plain.txt", "Жsnap.txt", "snow ☃ 日本.txt"):
        shutil.copy(FIXTURE, os.path.join(folder, name))
    want = run(view, "tree", winpath(os.path.join(folder, "plain.txt")))
    expect(want[0] == 0 and want[1], f"tree of plain.txt: {want[0]} {want[2]}")
    for name in ("Жsnap.txt", "snow ☃ 日本.txt"):
        got = run(view, "tree", winpath(os.path.join(folder, name)))
        expect(got == want, f"tree of {name}: exit {got[0]}, {got[2].strip()!r}")
    # A page to a name of its own letters, the same bytes as to a plain name.
    for name in ("plain.html", "Жout.html"):
        code, _, err = run(view, "html", winpath(os.path.join(folder, "Жsnap.txt")), "-o",
                           winpath(os.path.join(folder, name)))
        expect(code == 0, f"html -o {name}: exit {code}, {err.strip()!r}")
    expect("Жout.html" in os.listdir(folder), f"no Жout.html among {os.listdir(folder)}")
    with open(os.path.join(folder, "plain.html"), "rb") as a, \
            open(os.path.join(folder, "Жout.html"), "rb") as b:
        expect(a.read() == b.read(), "the page to Жout.html differs from the one to plain.html")
    code, _, err = run(view, "json", winpath(os.path.join(folder, "Жsnap.txt")), "-o",
                       winpath(os.path.join(folder, "Жout.json")))
    expect(code == 0 and "Жout.json" in os.listdir(folder), f"json -o Жout.json: exit {code}, "
           f"{err.strip()!r}")
    with open(os.path.join(folder, "Жout.json"), encoding="utf-8") as f:
        expect(json.load(f)["schema"] >= 2, "Жout.json is not the json document")
    code, out, err = run(view, "tree", winpath(os.path.join(folder, "Жmissing.txt")))
    expect(code == 2 and "Жmissing.txt: " in err and
           ("No such file" in err or "cannot open the file" in err),
           f"a missing file: exit {code}, {err.strip()!r}")


def checkreport(builddir, folder):
    target = os.path.join(folder, "Жreport.txt")
    with open(target, "wb") as f:
        f.write(b"an older file, longer than nothing\n" * 4)
    code, out, err = run(program(builddir, "desksnap"), "--atoms", "-o", winpath(target))
    expect(code == 0 and out == b"", f"desksnap -o Жreport.txt: exit {code}, {err.strip()!r}")
    with open(target, "rb") as f:
        written = f.read()
    expect(written.startswith(b"desksnap report "), f"Жreport.txt begins {written[:40]!r}")
    expect(b"an older file" not in written, "desksnap -o appended to the file it replaces")
    leftover = [n for n in os.listdir(folder) if n.startswith("Жreport.txt") and n != "Жreport.txt"]
    expect(not leftover, f"files left beside Жreport.txt: {leftover}")


def checkhelp(builddir):
    for exe, prefixes in ((program(builddir, "desksnap"), [[]]),
                          (os.path.join(builddir, "desksnap-view.exe"), [[], ["tree"]])):
        for prefix in prefixes:
            code, want, _ = run(exe, *prefix, "--help")
            expect(code == 0 and b"Usage" in want, f"{exe} {prefix} --help: exit {code}")
            for word in ("/?", "-?"):
                got = run(exe, *prefix, word)
                expect(got[0] == 0 and got[1] == want,
                       f"{os.path.basename(exe)} {' '.join(prefix + [word])}: exit {got[0]}, "
                       f"{got[1][:80]!r} {got[2].strip()[:200]!r}")


def check(builddir):
    folder = tempfile.mkdtemp(prefix="desksnap-widepaths-")
    try:
        checknames(builddir, folder)
        checkreport(builddir, folder)
        checkhelp(builddir)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main(check)
