#!/usr/bin/env python3
"""Packs and unpacks the record "CvVS" (255, 0x2345, 0x11223344, "ab") one million times with
our codec and with Perl's pack/unpack "C v V C/a", in the same run, and prints the figures.

Usage: bench/compare_codec.py <release build folder>

Our figures are the CodecMillion* cases of the benchmark program (a million records per
iteration); Perl's are timed inside Perl around its loops, so neither includes start-up. Each
side is measured five times and the median is shown.
"""

import json
import statistics
import subprocess
import sys
from pathlib import Path

RUNS = 5
RECORD_HEX = "ff452344332211026162"

PERL = r"""
use strict;
use warnings;
use Time::HiRes qw(time);
my ($c, $v, $V, $s) = (255, 0x2345, 0x11223344, "ab");
my $packed = pack("C v V C/a", $c, $v, $V, $s);
print "record ", unpack("H*", $packed), "\n";
for my $run (1 .. RUNS) {
    my $p;
    my $t0 = time;
    for (1 .. 1_000_000) { $p = pack("C v V C/a", $c, $v, $V, $s); }
    my $t1 = time;
    my @r;
    for (1 .. 1_000_000) { @r = unpack("C v V C/a", $packed); }
    my $t2 = time;
    die "unpack gave @r" unless "@r" eq "255 9029 287454020 ab";
    printf "pack %.3f\nunpack %.3f\n", 1000 * ($t1 - $t0), 1000 * ($t2 - $t1);
}
""".replace("RUNS", str(RUNS))


def ours(build):
    program = Path(build) / "bench" / "desksnap_bench"
    out = subprocess.run(
        [str(program), "--benchmark_filter=^CodecMillion", "--benchmark_format=json",
         f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for case in json.loads(out)["benchmarks"]:
        if case.get("aggregate_name") == "median":
            assert case["time_unit"] == "ms", case
            figures[case["run_name"]] = case["real_time"]
    return figures


def peer():
    out = subprocess.run(["perl", "-e", PERL], check=True, capture_output=True,
                         text=True).stdout
    figures = {"pack": [], "unpack": []}
    for line in out.splitlines():
        what, value = line.split()
        if what == "record":
            if value != RECORD_HEX:
                sys.exit(f"Perl packed {value}, not {RECORD_HEX}")
        else:
            figures[what].append(float(value))
    return {what: statistics.median(values) for what, values in figures.items()}


def line(what, mine, theirs, *_):
    print(f"{what}  ours={mine:.1f}ms peer={theirs:.1f}ms ratio={mine / theirs:.2f} (ours/peer)")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    mine = ours(sys.argv[1])
    theirs = peer()
    line("pack CvVS x1e6 against Perl pack 'C v V C/a'", mine["CodecMillionPack"],
         theirs["pack"], "peer/ours")
    line("unpack CvVS x1e6 against Perl unpack 'C v V C/a'", mine["CodecMillionUnpack"],
         theirs["unpack"], "peer/ours")
    # The second peer is our own hand-written loop of the writers and readers.
    line("pack CvVS x1e6 against a hand-written loop of the writers", mine["CodecMillionPack"],
         mine["CodecMillionWriters"], "ours/peer")
    line("unpack CvVS x1e6 against a hand-written loop of the readers",
         mine["CodecMillionUnpack"], mine["CodecMillionReaders"], "ours/peer")


if __name__ == "__main__":
    main()
