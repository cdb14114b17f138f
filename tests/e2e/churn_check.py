"""desksnap.exe while another program creates and destroys windows and properties as fast as it
can: 20 runs in a row, every run exits 0 and every line of every report is one of its forms."""
from reportforms import malformed, tree_lines
from wineharness import Helper, expect, main, program, run_desksnap, sections

RUNS = 20


def check(builddir):
    helper = Helper(program(builddir, "churndesk"))
    errors = windows = 0
    try:
        helper.wait_ready()
        for run in range(RUNS):
            code, report = run_desksnap(builddir, timeout=120)
            expect(code == 0, f"run {run}: exit code {code}")
            tree, local, glob = sections(report)
            lines = tree_lines(tree)
            bad = malformed(lines)
            expect(not bad, f"run {run}: lines of no form: {bad[:5]}")
            expect(all(line.startswith(b"atom ") for line in local), f"run {run}: local atoms")
            expect(all(line.startswith(b"globalatom ") for line in glob),
                   f"run {run}: global atoms")
            errors += sum(line.startswith(b"ERROR: ") for line in lines)
            windows += sum(b" : tid=" in line for line in lines)
    finally:
        helper.finish()
    rounds = helper.output().strip()
    print(f"   {RUNS} runs, {windows} window listings, {errors} error reports, churn {rounds.decode()}")


if __name__ == "__main__":
    main(check)
