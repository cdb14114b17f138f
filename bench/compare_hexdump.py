"""hexdumpblock of 64 MiB in 16-byte lines against xxd on the same bytes, in one run.

    python3 bench/compare_hexdump.py build/release

Ours: the BM_HexDumpBlock* cases of desksnap_bench, each of which reads the file, renders it
and writes the text to /dev/null, in one call over the whole file or in one call per 64 KiB of
input. The limit beside each: the same reads and writes with the rendering replaced by a copy
of finished text of the output's size. The
peer: xxd with 1-byte groups, 16 per line, to /dev/null. Each side runs three times; the best
time counts.

The outputs are compared too. They differ in one way only on this input: xxd puts ":" after
the address ("00000000: 41" against our "00000000 41"). The other difference, the blanks after
the character column of a short last line, does not arise, as 64 MiB fills whole lines. Any
other difference fails the comparison.
"""
import json
import os
import random
import subprocess
import sys
import tempfile
import time

SIZE = 64 << 20
CASES = ["BM_HexDumpBlockFile", "BM_HexDumpBlockFileCopy",
         "BM_HexDumpBlockStream", "BM_HexDumpBlockStreamCopy"]


def bench(builddir, path, extra_env=None, cases="^BM_HexDumpBlock", repetitions=3):
    result = subprocess.run(
        [os.path.join(builddir, "bench", "desksnap_bench"), f"--benchmark_filter={cases}",
         "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
        env={**os.environ, "DESKSNAP_BENCH_INPUT": path, **(extra_env or {})},
        capture_output=True, check=True)
    runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    if any(b.get("error_occurred") for b in runs):
        sys.exit(f"a benchmark case failed: {result.stdout[:400]!r}")
    best = {}
    for b in runs:
        seconds = b["real_time"] / 1000.0  # the cases report milliseconds
        case = b["run_name"].split("/")[0]
        best[case] = min(best.get(case, seconds), seconds)
    return best


def xxd(path, output=os.devnull):
    best = None
    for _ in range(3):
        with open(output, "wb") as sink:
            started = time.perf_counter()
            subprocess.run(["xxd", "-g1", "-c16", path], stdout=sink, check=True)
            elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    return best


def compare_outputs(builddir, path, folder):
    """Fails unless our text, with ":" put after each address, is xxd's text."""
    texts = []
    for case in ("BM_HexDumpBlockFile", "BM_HexDumpBlockStream"):
        output = os.path.join(folder, case + ".txt")
        bench(builddir, path, {"DESKSNAP_BENCH_OUTPUT": output}, f"^{case}/", 1)
        with open(output, "rb") as f:
            texts.append(f.read())
        os.unlink(output)
    if texts[0] != texts[1]:
        sys.exit("the whole-file and the streamed texts differ")
    peerout = os.path.join(folder, "xxd.txt")
    xxd(path, peerout)
    with open(peerout, "rb") as f:
        theirs = f.read()
    os.unlink(peerout)
    lines = texts[0].split(b"\n")
    ours = b"\n".join(line[:8] + b":" + line[8:] if line else line for line in lines)
    if ours != theirs:
        at = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b),
                  min(len(ours), len(theirs)))
        sys.exit(f"our text and xxd's differ beyond the colon, first at byte {at}")


def main():
    builddir = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    with tempfile.TemporaryDirectory(prefix="desksnap-hexdump-") as folder:
        path = os.path.join(folder, "data.bin")
        with open(path, "wb") as f:
            f.write(random.Random(1).randbytes(SIZE))
        ours = bench(builddir, path)
        peer = xxd(path)
        compare_outputs(builddir, path, folder)
    missing = [case for case in CASES if case not in ours]
    if missing:
        sys.exit(f"benchmark cases missing: {missing}")
    mb = SIZE / 1e6
    note = "(outputs equal but for xxd's ':' after the address)"
    rows = [
        ("hexdumpblock 64 MiB, one call, vs xxd -g1", "BM_HexDumpBlockFile", peer, note),
        ("the same vs a copy of the output's size (the limit)", "BM_HexDumpBlockFile",
         ours["BM_HexDumpBlockFileCopy"], ""),
        ("hexdumpblock 64 MiB, one call per 64 KiB, vs xxd -g1", "BM_HexDumpBlockStream", peer,
         note),
        ("the same vs a copy of each call's output size (the limit)", "BM_HexDumpBlockStream",
         ours["BM_HexDumpBlockStreamCopy"], ""),
    ]
    for what, case, theirs, extra in rows:
        mine = ours[case]
        print(f"{what}  ours={mine:.3f}s ({mb / mine:.0f} MB/s) peer={theirs:.3f}s "
              f"({mb / theirs:.0f} MB/s) ratio={mine / theirs:.2f} (ours/peer) {extra}".rstrip())


if __name__ == "__main__":
    main()
