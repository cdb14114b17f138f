"""Makes the snapshot pages that the browser tests load: reports of the end-to-end desktops taken
by desksnap.exe under Wine, the hand-made reports of hostile texts and of every field, and
made-up reports of very large and very deep desktops (bench/synthreport.py), each turned into a
page by desksnap-view html. Runs inside the Wine environment (scripts/wine-env.sh):

    makepages.py WINDOWS-BUILD DESKSNAP-VIEW OUTPUT-FOLDER [NAME...]

For each desktop it writes NAME.txt (the report), NAME.made (what the test program said it
made, where it says) and NAME.html. "trend" is a made-up series of atom-only reports with
hostile names (trend.txt): its trend page (trend.html) and the page of its last report
(atomseries.html). Without names it makes them all.
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from wineharness import Helper, program, run_desksnap  # noqa: E402

# name: the test program and its arguments
DESKTOPS = {
    "windowdesk": ("windowdesk",),
    "many": ("hostiledesk", "many"),  # 100 top-level windows of 49 children each
    "statedesk": ("statedesk",),  # owners, hidden, minimized, maximized, disabled, Unicode
}
# The desktops whose report is the extended one (desksnap.exe --extended).
EXTENDED = {"statedesk"}
# name: a hand-made report
HANDMADE = {
    "hostile": os.path.join(HERE, "hostile-report.txt"),
    "fields": os.path.join(HERE, "..", "fixtures", "fields.report"),
    # windows of the built-in dialog and menu classes, named by number, and a versioned class
    "builtin": os.path.join(HERE, "builtin-report.txt"),
    # top-level windows at each coordinate of the map's rule: parked on x, on y, on both
    "mapcoords": os.path.join(HERE, "mapcoords-report.txt"),
}
# name: the arguments of bench/synthreport.py
MADEUP = {
    "flat": ("desktop", "130000", "0"),  # 130,000 top-level windows
    "fan": ("fan", "130000"),  # one window with 130,000 children
    "chain": ("chain", "5000"),  # 5,000 levels
    # busy desktops on two monitors: 240 windows under 60 frames, and 5,040 under 1,260
    "busy": ("screens", "60", "3"),
    "busy5000": ("screens", "1260", "3"),
    # 25,000 frames, a fourth of them parked off the map, with 200,000 stray lines between them
    "noisy": ("noisy", "25000", "200000"),
}
SYNTHREPORT = os.path.join(HERE, "..", "..", "bench", "synthreport.py")


def snapshot(builddir, name, output):
    helper = Helper(program(builddir, DESKTOPS[name][0]), *DESKTOPS[name][1:])
    try:
        helper.wait_ready(120)
        code, report = run_desksnap(builddir, timeout=300,
                                    arguments=["--extended"] if name in EXTENDED else [])
    finally:
        helper.finish()
    if code != 0:
        sys.exit(f"desksnap.exe beside {name} exited with {code}")
    with open(os.path.join(output, name + ".txt"), "wb") as f:
        f.write(report)
    with open(os.path.join(output, name + ".made"), "wb") as f:
        f.write(helper.output())


def makepage(view, output, name):
    report = os.path.join(output, name + ".txt")
    page = os.path.join(output, name + ".html")
    result = subprocess.run([view, "html", report, "-o", page], stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"desksnap-view html {name}.txt exited with {result.returncode}: "
                 f"{result.stderr.decode(errors='replace')}")


def atomreport(hour, leaks):
    """An atom-only report of a program (pid 0x2a4) whose atoms of one shape per table leak,
    with names that are markup."""
    rule = "\n\n------------------------%s:\n\n"
    out = [rule % "local atoms", rule % "global atoms"]
    out += ["globalatom %04x : <b>steady</b>.%d\n" % (0xc000 + i, i) for i in range(3)]
    out += ["globalatom %04x : <img src=x onerror=window.__pwned=1>000002A4.%d\n"
            % (0xc100 + i, i) for i in range(leaks)]
    out.append(rule % "user atoms")
    out += ["useratom %04x : </script><!--WM_%d\n" % (0xc000 + i, i) for i in range(2 * leaks)]
    out.append(rule % "processes")
    out.append('process 000002a4 : parent=00000020 threads=0001 session=00000001 bits=32 '
               'exe="<i>leaky</i>.exe" image=-\n')
    out.append(rule % "snapshot")
    out.append("tool desksnap 1.0.0\ntime 2026-12-21T%02d:00:00Z\n" % hour)
    out.append(rule % "end")
    return "".join(out)


def fillingreport(minute, strings):
    """An atom-only report whose global table holds `strings` string atoms, at 13:MM."""
    rule = "\n\n------------------------%s:\n\n"
    out = [rule % "local atoms", rule % "global atoms"]
    out += ["globalatom %04x : fill.%d\n" % (0xc000 + i, i) for i in range(strings)]
    out.append(rule % "user atoms")
    out.append(rule % "processes")
    out.append(rule % "snapshot")
    out.append("tool desksnap 1.0.0\ntime 2027-01-04T13:%02d:00Z\n" % minute)
    out.append(rule % "end")
    return "".join(out)


def dayreport(minute):
    """An hour of a desktop whose program leaks 40 global atoms a minute (named with decimal
    numbers: nobody's) and a registered message every other minute, at 13:MM."""
    rule = "\n\n------------------------%s:\n\n"
    out = [rule % "local atoms", rule % "global atoms"]
    names = ["Desk.Name%d.Kind%d" % (i % 37, i) for i in range(13000)]
    names += ["leak.%d" % i for i in range(40 * minute)]
    out += ["globalatom %04x : %s\n" % (0xc000 + i, n) for i, n in enumerate(names)]
    out.append(rule % "user atoms")
    users = ["WM_DESK_%d" % i for i in range(300)] + ["WM_LEAK%08X_%d" % (0x2a4, i)
                                                      for i in range(minute // 2)]
    out += ["useratom %04x : %s\n" % (0xc000 + i, n) for i, n in enumerate(users)]
    out.append(rule % "processes")
    out.append('process 000002a4 : parent=00000020 threads=0001 session=00000001 bits=32 '
               'exe="leaky.exe" image=-\n')
    out.append(rule % "snapshot")
    out.append("tool desksnap 1.0.0\ntime 2027-01-04T13:%02d:00Z\n" % minute)
    out.append(rule % "end")
    return "".join(out)


def trendpages(view, output):
    series = os.path.join(output, "trend.txt")
    with open(series, "w", newline="\n") as f:
        f.write("".join(atomreport(9 + k, 5 + 10 * k) for k in range(3)))
    # A global table that fills at 100 atoms a minute, 184 short of full at 13:22: full at
    # 13:23:50, about 13:24.
    filling = os.path.join(output, "trendfill.txt")
    with open(filling, "w", newline="\n") as f:
        f.write("".join(fillingreport(20 + k, 16000 + 100 * k) for k in range(3)))
    # The picture of the README: an hour of a leak, the global table full at about 14:24.
    day = os.path.join(output, "trendday.txt")
    with open(day, "w", newline="\n") as f:
        f.write("".join(dayreport(minute) for minute in range(0, 60, 2)))
    for command, page in ((["trend", "--html", series], "trend.html"),
                          (["trend", "--html", filling], "trendfill.html"),
                          (["trend", "--html", day], "trendday.html"),
                          (["html", series], "atomseries.html")):
        result = subprocess.run([view, *command, "-o", os.path.join(output, page)],
                                stderr=subprocess.PIPE)
        if result.returncode != 0:
            sys.exit(f"desksnap-view {' '.join(command)} exited with {result.returncode}: "
                     f"{result.stderr.decode(errors='replace')}")


def main():
    builddir, view, output, *names = sys.argv[1:]
    os.makedirs(output, exist_ok=True)
    for name in names or [*DESKTOPS, *HANDMADE, *MADEUP, "trend"]:
        started = time.time()
        if name == "trend":
            trendpages(view, output)
            for page in ("trend.html", "trendfill.html", "trendday.html", "atomseries.html"):
                size = os.path.getsize(os.path.join(output, page))
                print(f"   page {page}: {size / 1e6:.2f} MB")
            continue
        if name in HANDMADE:
            shutil.copy(HANDMADE[name], os.path.join(output, name + ".txt"))
        elif name in MADEUP:
            with open(os.path.join(output, name + ".txt"), "wb") as f:
                subprocess.run([sys.executable, SYNTHREPORT, *MADEUP[name]], stdout=f,
                               check=True)
        else:
            snapshot(builddir, name, output)
        makepage(view, output, name)
        size = os.path.getsize(os.path.join(output, name + ".html"))
        print(f"   page {name}.html: {size / 1e6:.2f} MB ({time.time() - started:.1f}s)")


if __name__ == "__main__":
    main()
