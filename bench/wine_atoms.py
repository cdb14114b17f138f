"""Under Wine: the two atom listings against a bare loop of the same 2 x 65536 name calls; and
the whole report of desksnap --atoms (the three tables, the processes, the snapshot) against a
bare loop of the name calls of its three tables (2 x 65536, and 16384 of the user table), which
it may take at most 1.1 times.

Takes the Windows build folder; runs inside the Wine environment of scripts/wine-env.sh.
"""
import re
import subprocess
import sys

builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
LIMIT = 1.1


def timing(*arguments):
    # The listings go into a pipe, as a report usually does: Wine writes unbuffered to a
    # character device such as /dev/null, which would time the writes rather than the listing.
    result = subprocess.run(["wine", f"{builddir}/bench/win/atomtiming.exe", "20", *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    match = re.search(rb"listing_ms=([\d.]+) bare_ms=([\d.]+)", result.stderr)
    return float(match.group(1)), float(match.group(2))


listing, bare = timing()
print(f"atom listings (Wine)  ours={listing:.1f}ms peer(bare name calls)={bare:.1f}ms "
      f"ratio={listing / bare:.2f} (ours/peer, best of 20)")
report, bare = timing("atoms")
ratio = report / bare
print(f"desksnap --atoms (Wine)  ours={report:.1f}ms peer(bare name calls of the three tables)="
      f"{bare:.1f}ms ratio={ratio:.2f} (ours/peer, best of 20; "
      f"{'within' if ratio <= LIMIT else 'OVER'} {LIMIT}; outputs differ by design: the bare "
      "loop writes nothing)")
