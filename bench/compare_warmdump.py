#!/usr/bin/env python3
"""hexdumpblock of 64 MiB written to a file in a warm process, against writing as much plain
text, in one run.

    python3 bench/compare_warmdump.py build/release

All sides run in one desksnap_warmdump process, in alternating rounds after a first render
that warms the process: "dump" renders the 64 MiB of fixed random bytes in 16-byte lines and
hands the text to the file in pieces of whole lines as they are made (hexdumpblockpieces);
"string" renders the whole text first (hexdumpblock, a new string) and writes it; "text" writes
the finished text of the first render to the same file; "limit" fills a new string of the
text's size with one letter and writes it, the least that any text returned in new memory
costs. The program checks every dump written against the finished text, so the dumps and "text"
write the same bytes; it fails when they differ. "limit" differs from them by design, but has
the same size. The median round of each side counts; the slowest round of each dump is shown too.
"""
import os
import statistics
import subprocess
import sys
import tempfile

ROUNDS = 9
TEXTSIZE = (64 << 20) // 16 * 75


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    program = os.path.join(builddir, "bench", "desksnap_warmdump")
    with tempfile.TemporaryDirectory(prefix="desksnap-warmdump-") as folder:
        output = os.path.join(folder, "out.txt")
        result = subprocess.run([program, str(ROUNDS), output], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"desksnap_warmdump failed: {result.stderr.strip()}")
        size = os.path.getsize(output)
    rounds = {}
    for line in result.stdout.splitlines():
        what, *values = line.split()
        rounds[what] = [float(v) for v in values]
    if int(rounds["size"][0]) != TEXTSIZE or size != TEXTSIZE:
        sys.exit(f"the text has {size} bytes, not {TEXTSIZE}")
    peer = statistics.median(rounds["text"])
    for side, what in (("dump", "hexdumpblockpieces 64 MiB, warm process, to a file in pieces"),
                       ("string", "hexdumpblock 64 MiB, warm process, the whole text to a file")):
        ours = statistics.median(rounds[side])
        print(f"{what}, vs writing the same text  ours={ours:.3f}s peer={peer:.3f}s "
              f"ratio={ours / peer:.2f} (ours/peer; median of {ROUNDS} alternating rounds; "
              f"slowest round {max(rounds[side]):.3f}s; outputs identical)")
    ours, limit = statistics.median(rounds["string"]), statistics.median(rounds["limit"])
    print(f"hexdumpblock 64 MiB, warm process, the whole text to a file, vs filling and writing "
          f"a new string of its size (the limit)  ours={ours:.3f}s peer={limit:.3f}s "
          f"ratio={ours / limit:.2f} (ours/peer; the same rounds; outputs differ by design)")


if __name__ == "__main__":
    main()
