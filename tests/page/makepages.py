"""Makes the snapshot pages that the browser tests load: reports of the end-to-end desktops taken
by desksnap.exe under Wine, the hand-made reports of hostile texts and of every field, and
made-up reports of very large and very deep desktops (bench/synthreport.py), each turned into a
page by desksnap-view html. Runs inside the Wine environment (scripts/wine-env.sh):

    makepages.py WINDOWS-BUILD DESKSNAP-VIEW OUTPUT-FOLDER [NAME...]

For each desktop it writes NAME.txt (the report), NAME.made (what the test program said it
made, where it says) and NAME.html. Without names it makes them all.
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
}
# name: a hand-made report
HANDMADE = {
    "hostile": os.path.join(HERE, "hostile-report.txt"),
    "fields": os.path.join(HERE, "..", "fixtures", "fields.report"),
}
# name: the arguments of bench/synthreport.py
MADEUP = {
    "flat": ("desktop", "130000", "0"),  # 130,000 top-level windows
    "fan": ("fan", "130000"),  # one window with 130,000 children
    "chain": ("chain", "5000"),  # 5,000 levels
}
SYNTHREPORT = os.path.join(HERE, "..", "..", "bench", "synthreport.py")


def snapshot(builddir, name, output):
    helper = Helper(program(builddir, DESKTOPS[name][0]), *DESKTOPS[name][1:])
    try:
        helper.wait_ready(120)
        code, report = run_desksnap(builddir, timeout=300)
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


def main():
    builddir, view, output, *names = sys.argv[1:]
    os.makedirs(output, exist_ok=True)
    for name in names or [*DESKTOPS, *HANDMADE, *MADEUP]:
        started = time.time()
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
