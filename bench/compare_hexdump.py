"""hexdumpblock of 64 MiB in 16-byte lines against xxd on the same bytes, in one run.

    python3 bench/compare_hexdump.py build/release

Ours: the BM_HexDumpBlockFile case of desksnap_bench (read the file, render, write to
/dev/null). The peer: xxd with 1-byte groups, 16 per line (its default width), to /dev/null.
Each side runs three times; the best time counts.
"""
import json
import os
import random
import subprocess
import sys
import tempfile
import time

SIZE = 64 << 20


def ours(builddir, path):
    result = subprocess.run(
        [os.path.join(builddir, "bench", "desksnap_bench"),
         "--benchmark_filter=^BM_HexDumpBlockFile/", "--benchmark_format=json",
         "--benchmark_repetitions=3"],
        env={**os.environ, "DESKSNAP_BENCH_INPUT": path}, capture_output=True, check=True)
    runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs or any(b.get("error_occurred") for b in runs):
        sys.exit(f"the benchmark case did not run: {result.stdout[:400]!r}")
    return min(b["real_time"] for b in runs) / 1000.0  # the case reports milliseconds; seconds here


def peer(path):
    best = None
    for _ in range(3):
        with open(os.devnull, "wb") as sink:
            started = time.perf_counter()
            subprocess.run(["xxd", "-g1", "-c16", path], stdout=sink, check=True)
            elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    with tempfile.NamedTemporaryFile(prefix="desksnap-hexdump-", delete=False) as f:
        f.write(random.Random(1).randbytes(SIZE))
        path = f.name
    try:
        a = ours(builddir, path)
        b = peer(path)
    finally:
        os.unlink(path)
    mb = SIZE / 1e6
    print(f"hexdumpblock 64 MiB, 16-byte lines, vs xxd -g1  ours={a:.3f}s ({mb / a:.0f} MB/s) "
          f"peer={b:.3f}s ({mb / b:.0f} MB/s) ratio={a / b:.2f} (ours/peer)")


if __name__ == "__main__":
    main()
