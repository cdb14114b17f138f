"""Under Wine: the two atom listings against a bare loop of the same 2 x 65536 name calls.

Takes the Windows build folder; runs inside the Wine environment of scripts/wine-env.sh.
"""
import re
import subprocess
import sys

builddir = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
# The listings go into a pipe, as a report usually does: Wine writes unbuffered to a
# character device such as /dev/null, which would time the writes rather than the listing.
result = subprocess.run(["wine", f"{builddir}/bench/win/atomtiming.exe", "20"],
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
match = re.search(rb"listing_ms=([\d.]+) bare_ms=([\d.]+)", result.stderr)
listing, bare = float(match.group(1)), float(match.group(2))
print(f"atom listings (Wine)  ours={listing:.1f}ms peer(bare name calls)={bare:.1f}ms "
      f"ratio={listing / bare:.2f} (ours/peer, best of 20)")
