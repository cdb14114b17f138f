"""Writes made-up atom-only reports, as `desksnap --atoms` writes them: one file per snapshot,
a minute apart, with global and user atoms of a desktop, processes, the snapshot section and the
end line. One shape group of each table grows by one atom a snapshot, as a leak does.

    atomseries.py OUTDIR [--snapshots N] [--atoms N] [--processes N] [--series FILE]
                  [--new-shapes N] [--new-pids N]

With --series, all the snapshots go one after another into FILE instead. --new-shapes gives
each snapshot N global atoms of shapes of its own; --new-pids N processes of pids of its own,
each named by a global atom of one shape, as a per-process atom of a framework is.
"""
import argparse
import datetime
import os

RULE = "------------------------"


def header(name):
    return f"\n\n{RULE}{name}:\n\n"


def letters(n):
    """A word of letters for n: names of shapes of their own (digits fold into "#")."""
    word = ""
    while True:
        word = chr(ord("a") + n % 26) + word
        n //= 26
        if n == 0:
            return word


def report(k, args, start):
    pids = [0x20 + 4 * i for i in range(args.processes)]
    newpids = [0x100000 + 4 * (k * args.new_pids + j) for j in range(args.new_pids)]
    leakpid = pids[-1]
    out = [header("local atoms"), header("global atoms")]
    # A desktop's own global atoms: classes, formats and names of many shapes.
    for i in range(args.atoms):
        out.append(f"globalatom {0xc000 + i:04x} : Desk.Name{i % 37}.Kind{i}\n")
    for i in range(k):
        out.append(f"globalatom {0xc000 + args.atoms + i:04x} : Leak{leakpid:08X}.{i}\n")
    index = 0xc000 + args.atoms + k
    for j in range(args.new_shapes):
        out.append(f"globalatom {index:04x} : Novel.{letters(k * args.new_shapes + j)}\n")
        index += 1
    for pid in newpids:
        out.append(f"globalatom {index:04x} : Framework{pid:08X}\n")
        index += 1
    out.append(header("user atoms"))
    for i in range(args.atoms):
        out.append(f"useratom {0xc000 + i:04x} : WM_DESK_{i % 29}_MESSAGE{i}\n")
    for i in range(k // 2):
        out.append(f"useratom {0xc000 + args.atoms + i:04x} : "
                   f"{{{i:08x}-0000-4000-8000-{leakpid:012x}}}\n")
    out.append(header("processes"))
    for i, pid in enumerate(pids + newpids):
        out.append(f'process {pid:08x} : parent=00000020 threads=0004 session=00000001 bits=32 '
                   f'exe="prog{i}.exe" image="C:\\\\windows\\\\prog{i}.exe"\n')
    out.append(header("snapshot"))
    when = start + datetime.timedelta(minutes=k)
    out.append("tool desksnap 1.0.0\n")
    out.append(when.strftime("time %Y-%m-%dT%H:%M:%SZ\n"))
    out.append('computer "BENCH"\nsession 00000001\nos 6.1.7601\ncodepages ansi=1252 oem=437\n')
    out.append("screen 0,0,1024,768\nmonitor 00 0,0,1024,768 work=0,0,1024,768 primary=1\n")
    out.append(header("end"))
    return "".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--snapshots", type=int, default=1440)
    parser.add_argument("--atoms", type=int, default=400)
    parser.add_argument("--processes", type=int, default=60)
    parser.add_argument("--series")
    parser.add_argument("--new-shapes", type=int, default=0)
    parser.add_argument("--new-pids", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    start = datetime.datetime(2026, 12, 21, 0, 0, 0)
    if args.series:
        with open(args.series, "w", newline="\n") as f:
            for k in range(args.snapshots):
                f.write(report(k, args, start))
        return
    for k in range(args.snapshots):
        with open(os.path.join(args.outdir, f"snap{k:04d}.txt"), "w", newline="\n") as f:
            f.write(report(k, args, start))


if __name__ == "__main__":
    main()
