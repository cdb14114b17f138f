"""Synthetic reports in desksnap's grammar, for the benchmarks and for reading at scale.

    python3 bench/synthreport.py wide TOP CHILDREN > report.txt   # TOP windows, CHILDREN under each
    python3 bench/synthreport.py deep LEAVES > report.txt         # 12 levels, as bench/deepreport.cpp
    python3 bench/synthreport.py chain LEVELS > report.txt        # each window the child of the last

A window's children block lists all of its descendants, each followed by a children block of
its own, as the tool's child enumeration does: a window k levels down is listed 2^(k-1) times.
The chain cannot be written so (its report would grow with the square of its depth, and no line
holds the indent of its deeper levels): it lists each window once, in the block of its parent,
without indent, so the reader reads it with a problem per window line.
"""
import sys

PID = "00000020"
TID = "00000024"


class window:
    def __init__(self, handle, title, atom, top=False):
        self.handle = handle
        self.top = top
        self.title = title
        self.atom = atom
        self.children = []


def listing(w, level, index, indent=None):
    """The lines of one listing of a window: its window line, records and properties."""
    pad = " " * (3 * level if indent is None else indent)
    h = f"{w.handle:08x}"
    lead = f"{pad}win{index:02d}  wnd{h} : "
    style = "14cf0000" if w.top else "50000000"
    return (f"{lead}tid={TID} pid={PID} '{w.title}'\n"
            f"hw={h}: pid={PID} tid={TID}\n"
            f"wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 000000ce "
            f"0000006a {style} 00000100 00000000 00000004 00000004 0400{w.atom:04x}\n"
            f"wc:  00000030 0000000b 00401000 00000008 0000000c 00400000 00000000 00010011 "
            f"00000006 00000000 0000{w.atom:04x} 00000000\n"
            f"wnd extra=000c  00 00 00 00 00 00 00 00 00 00 00 00\n"
            f"{lead}class {w.atom:04x}: {w.atom:04x}: 'SynthClass'\n"
            f"{lead}module -nomoduleinfo-\n"
            f"{pad}properties of wnd{h} {{\n"
            f"{pad}   property00 'synth.number'={w.atom:08x}\n"
            f"{pad}   property01 'synth.text'='a text value'\n"
            f"{pad}}}\n").encode()


def preorder(w):
    stack = list(reversed(w.children))
    while stack:
        d = stack.pop()
        yield d
        stack.extend(reversed(d.children))


def block(w, level, memo):
    """The inside of the children block of `w`, whose lines stand at `level`."""
    key = (w.handle, level)
    if key not in memo:
        parts = []
        pad = b" " * (3 * level)
        for index, d in enumerate(preorder(w)):
            parts.append(listing(d, level, index))
            if d.children:
                parts.append(pad + f"children of wnd{d.handle:08x} {{\n".encode())
                parts.append(block(d, level + 1, memo))
                parts.append(pad + b"}\n")
        memo[key] = b"".join(parts)
    return memo[key]


def atoms():
    return (b"\n\n------------------------local atoms:\n\n"
            b"\n\n------------------------global atoms:\n\n"
            b"globalatom c02a : SynthClass\n")


def writetree(out, tops):
    memo = {}
    for index, top in enumerate(tops):
        out.write(listing(top, 0, index))
        if top.children:
            out.write(f"children of wnd{top.handle:08x} {{\n".encode())
            out.write(block(top, 1, memo))
            out.write(b"}\n")
    out.write(atoms())


def handles():
    n = 0x10000
    while True:
        n += 2
        yield n


def wide(top, children):
    h = handles()
    tops = []
    for t in range(top):
        w = window(next(h), f"top {t}", 0xc02a, top=True)
        w.children = [window(next(h), f"child {t}.{c}", 0xc02a) for c in range(children)]
        tops.append(w)
    return tops


def deep(leaves):
    # A chain from a top-level window down 11 levels, 65 windows beside it at every level, and
    # the leaves at the bottom, 12 levels down.
    h = handles()
    top = chain = window(next(h), "deep 00", 0xc02a, top=True)
    for level in range(1, 12):
        for side in range(65):
            chain.children.append(window(next(h), f"side {level}.{side}", 0xc02a))
        below = window(next(h), f"deep {level:02d}", 0xc02a)
        chain.children.append(below)
        chain = below
    chain.children = [window(next(h), f"leaf {leaf}", 0xc02a) for leaf in range(leaves)]
    return [top]


def writechain(out, levels):
    h = handles()
    for level in range(levels):
        w = window(next(h), f"level {level}", 0xc02a)
        out.write(listing(w, level, 0, indent=0))
        out.write(f"children of wnd{w.handle:08x} {{\n".encode())
    out.write(b"}\n" * levels)
    out.write(atoms())


def main():
    out = sys.stdout.buffer
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind == "wide" and len(sys.argv) == 4:
        writetree(out, wide(int(sys.argv[2]), int(sys.argv[3])))
    elif kind == "deep" and len(sys.argv) == 3:
        writetree(out, deep(int(sys.argv[2])))
    elif kind == "chain" and len(sys.argv) == 3:
        writechain(out, int(sys.argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
