"""Every ratio is ours / peer in time: below 1, ours is faster.

Prints our figure, the peer's figure measured in the same run, and their ratio, for every
pair of Google Benchmark cases that stand for one comparison. A pair whose case is missing
from the run, or failed in it, fails the whole report.

    python3 bench/ratios.py <benchmark json>
"""
import json
import sys

# (what, ours, peer): benchmark names; the ratio is ours / peer in time per iteration.
PAIRS = [
    ("stringformat vs snprintf twice", "BM_stringformat", "BM_snprintf_twopass"),
    ("stringformat vs fmt::format", "BM_stringformat", "BM_fmt_format"),
    ("stringformat \"#%d\" vs snprintf twice", "BM_stringformat_short", "BM_snprintf_twopass_short"),
    ("stringformat \"#%d\" vs one snprintf into a stack buffer, then the string",
     "BM_stringformat_short", "BM_snprintf_stack_short"),
    ("debugprint vs snprintf+fputs (stdout)", "BM_debugprint_stdout", "BM_snprintf_fputs_stdout"),
    ("comparenocase vs strcasecmp, 8 bytes", "CompareNoCase/8", "CompareNoCaseStrcasecmp/8"),
    ("comparenocase vs strcasecmp, 64 bytes", "CompareNoCase/64", "CompareNoCaseStrcasecmp/64"),
    ("comparenocase vs strcasecmp, 4096 bytes", "CompareNoCase/4096",
     "CompareNoCaseStrcasecmp/4096"),
    ("lowercase vs std::transform tolower, 8 bytes", "LowerCase/8", "LowerCaseTransform/8"),
    ("lowercase vs std::transform tolower, 64 bytes", "LowerCase/64", "LowerCaseTransform/64"),
    ("lowercase vs std::transform tolower, 4096 bytes", "LowerCase/4096",
     "LowerCaseTransform/4096"),
    ("lowercase vs a copy of the string (the limit), 8 bytes", "LowerCase/8", "LowerCaseCopy/8"),
    ("lowercase vs a copy of the string (the limit), 64 bytes", "LowerCase/64",
     "LowerCaseCopy/64"),
    ("lowercase vs a copy of the string (the limit), 4096 bytes", "LowerCase/4096",
     "LowerCaseCopy/4096"),
    ("escapebytes 64 MiB printable vs a copy of the output's size (the limit)",
     "BM_EscapePrintable/iterations:3", "BM_EscapePrintableCopy/iterations:3"),
    ("escapebytes 64 MiB random vs a copy of the output's size (the limit)",
     "BM_EscapeRandom/iterations:3", "BM_EscapeRandomCopy/iterations:3"),
]


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    runs = [b for b in data["benchmarks"] if b.get("run_type") != "aggregate"]
    failed = {b["name"] for b in runs if b.get("error_occurred")}
    times = {b["name"]: b["real_time"] for b in runs if b["name"] not in failed}
    unit = {b["name"]: b.get("time_unit", "ns") for b in runs}
    missing = sorted({name for _, ours, peer in PAIRS for name in (ours, peer)} - set(times))
    if missing:
        sys.exit(f"benchmark cases missing or failed in {sys.argv[1]}: {', '.join(missing)}")
    for what, ours, peer in PAIRS:
        print(f"{what}  ours={times[ours]:.1f}{unit[ours]} peer={times[peer]:.1f}{unit[peer]} "
              f"ratio={times[ours] / times[peer]:.2f} (ours/peer)")


if __name__ == "__main__":
    main()
