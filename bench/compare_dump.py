#!/usr/bin/env python3
"""debughexdump against xxd: 64 MiB in mode 0, 16 one-byte units per line, with addresses.

Usage: compare_dump.py RELEASE_BUILD_DIR

Runs build/bench/desksnap_dumpfile and `xxd -g1` on the same pseudo-random bytes, each with
standard output redirected to a file, and prints the best wall time of a few runs of each.
Ours runs twice: with the C library's own standard output buffer (4 KiB pieces to a file here,
as xxd writes), and with a 1 MiB buffer, which a dump tool may choose.
The two layouts are the same (address, colon, 16 hex pairs, two blanks, 16 characters), so the
outputs are also compared byte for byte.
"""
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SIZE = 64 << 20
RUNS = 3


def besttime(command, output):
    best = None
    for _ in range(RUNS):
        with open(output, "wb") as out:
            start = time.perf_counter()
            subprocess.run(command, stdout=out, check=True)
            elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ours = os.path.join(sys.argv[1], "bench", "desksnap_dumpfile")
    if not os.access(ours, os.X_OK):
        sys.exit(f"{ours}: not built (cmake --preset release && cmake --build build/release)")
    xxd = shutil.which("xxd")
    if xxd is None:
        sys.exit("xxd not found")
    with tempfile.TemporaryDirectory(prefix="desksnap-dump-") as folder:
        data = os.path.join(folder, "data.bin")
        with open(data, "wb") as f:
            f.write(random.Random(20240607).randbytes(SIZE))
        ourout = os.path.join(folder, "ours.txt")
        peerout = os.path.join(folder, "xxd.txt")
        t_peer = besttime([xxd, "-g1", data], peerout)
        for buffer, how in ((None, "stdio's own buffer"), (1 << 20, "1 MiB stdout buffer")):
            command = [ours, data] + ([str(buffer)] if buffer else [])
            t_ours = besttime(command, ourout)
            if not filecmp.cmp(ourout, peerout, shallow=False):
                sys.exit(f"the two outputs differ ({how})")
            print(f"debughexdump vs xxd -g1, 64 MiB, mode 0, 16 one-byte units, addresses, "
                  f"to a file, {how} (best of {RUNS}, seconds)  ours={t_ours:.3f} "
                  f"peer={t_peer:.3f} ratio={t_ours / t_peer:.2f} (ours/peer) "
                  f"(outputs identical)", flush=True)

if __name__ == "__main__":
    main()
