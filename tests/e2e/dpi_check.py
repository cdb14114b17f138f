"""desksnap.exe on a scaled display: with the prefix at 144 DPI (150%), the rectangles of the
top-level windows and the monitors of its report equal those that an independent DPI-aware
enumerator (tests/e2e/dpienum.exe) gets from the system, while the desktop of
tests/e2e/statedesk.exe stands. The same enumerator without DPI awareness shows whether the
system virtualizes coordinates for such a program; Wine 8 does not, and the check says so.

    python3 tests/e2e/dpi_check.py build/windows
"""
import json
import os
import re
import subprocess
import tempfile

from wineharness import Helper, expect, main, program, winpath

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def wine(*arguments, timeout=600):
    result = subprocess.run(["wine", *arguments], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def logpixels():
    """The value the prefix has now, or None."""
    _, out = wine("reg", "query", DESKTOP_KEY, "/v", "LogPixels")
    found = re.search(r"LogPixels\s+REG_DWORD\s+0x([0-9a-fA-F]+)", out)
    return int(found.group(1), 16) if found else None


def setlogpixels(value):
    if value is None:
        wine("reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f")
    else:
        wine("reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value),
             "/f")


def enumerated(builddir, *arguments):
    """(dpi, {handle: rect}, screen and monitor lines) of dpienum.exe."""
    code, out = wine(os.path.join(builddir, "tests", "e2e", "dpienum.exe"), *arguments)
    expect(code == 0, f"dpienum {arguments}: exit {code}")
    lines = out.splitlines()
    dpi = int(lines[0].split()[1])
    windows = dict(line.split()[1:3] for line in lines if line.startswith("window "))
    places = [line for line in lines if line.startswith(("screen ", "monitor "))]
    return dpi, windows, places


def reported(builddir, report):
    """({handle: rect} of the top-level windows, screen and monitor lines) of a report, the
    windows as desksnap-view.exe reads them."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(report)
    try:
        code, out = wine(os.path.join(builddir, "desksnap-view.exe"), "json", winpath(f.name))
    finally:
        os.unlink(f.name)
    expect(code == 0, f"desksnap-view json: exit {code}")
    windows = {}
    for w in json.loads(out)["windows"]:
        r = w["window_rect"]
        windows[w["handle"]] = f"{r['left']},{r['top']},{r['right']},{r['bottom']}"
    places = [line for line in report.splitlines() if line.startswith(("screen ", "monitor "))]
    return windows, places


def check(builddir):
    before = logpixels()
    setlogpixels(144)
    try:
        helper = Helper(program(builddir, "statedesk"))
        try:
            helper.wait_ready()
            dpi, aware, awareplaces = enumerated(builddir)
            code, report = wine(program(builddir, "desksnap"), "--extended")
            _, unaware, unawareplaces = enumerated(builddir, "unaware")
        finally:
            helper.finish()
    finally:
        setlogpixels(before)
    expect(dpi == 144, f"the prefix gives {dpi} DPI, not 144")
    expect(code == 0, f"desksnap.exe --extended: exit {code}")
    windows, places = reported(builddir, report)
    expect(places and places == awareplaces,
           f"screen and monitors: the report has {places}, the system {awareplaces}")
    expect(set(windows) == set(aware),
           f"top-level windows: only in the report {sorted(set(windows) - set(aware))}, only "
           f"listed by the system {sorted(set(aware) - set(windows))}")
    differ = {h: (windows[h], aware[h]) for h in windows if windows[h] != aware[h]}
    expect(not differ, f"rectangles (report, system): {differ}")
    visible = sum(1 for rect in aware.values() if rect != "0,0,0,0")
    expect(visible >= 4, f"only {visible} top-level windows with a size")
    virtualized = unaware != aware or unawareplaces != awareplaces
    print(f"   144 DPI: {len(windows)} top-level windows and {len(places) - 1} monitor(s) as a "
          f"DPI-aware program sees them; a program without DPI awareness is "
          f"{'given other' if virtualized else 'given the same (Wine does not virtualize)'} "
          f"coordinates")


if __name__ == "__main__":
    main(check)
