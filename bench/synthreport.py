"""Synthetic reports in desksnap's grammar, for the benchmarks and for reading at scale.

    python3 bench/synthreport.py wide TOP CHILDREN > report.txt   # TOP windows, CHILDREN under each
    python3 bench/synthreport.py deep LEAVES > report.txt         # 12 levels, as bench/deepreport.cpp
    python3 bench/synthreport.py chain LEVELS > report.txt        # each window the child of the last
    python3 bench/synthreport.py desktop TOP CHILDREN > report.txt  # as wide, windows of a busy desktop
    python3 bench/synthreport.py fan CHILDREN > report.txt        # one such window with CHILDREN
    python3 bench/synthreport.py noisy TOP LINES > report.txt     # frames and stray lines
    python3 bench/synthreport.py screens TOP CHILDREN > report.txt  # desktop on two monitors

A window's children block lists all of its descendants, each followed by a children block of
its own, as the tool's child enumeration does: a window k levels down is listed 2^(k-1) times.
The chain cannot be written so (its report would grow with the square of its depth, and no line
holds the indent of its deeper levels): it lists each window once, in the block of its parent,
without indent, so the reader reads it with a problem per window line.

The windows of `wide`, `deep` and `chain` are alike. Those of `desktop` and `fan` look like a busy
desktop's: application frames with a title, module and properties, and controls with their
class record and extra bytes, in many processes. Every eighth frame is hidden, and with it every
window under it, though their own styles say WS_VISIBLE. Handles, pids and titles follow from
the position alone, so the same arguments give the same bytes.

`screens` is `desktop` with a snapshot section that gives the screen of two monitors, the
primary one on the left.
`noisy` is `desktop` without children, every fourth frame parked where Windows puts minimized
windows (-32000,-32000), and LINES lines that are no line of a report spread between the frames,
as a damaged report has them: the reader lists each as a problem.
"""
import io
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


INDENT = "   "

# Controls: class atom, name, window procedure, extra bytes of the window.
CONTROLS = [
    (0xC001, "Button", 0x688E24E0, 12),
    (0xC004, "Edit", 0x688E25E0, 8),
    (0xC009, "Static", 0x688E27E0, 8),
    (0xC006, "ListBox", 0x688E26E0, 8),
]
FRAME_ATOM = 0xC020
FRAME_CLASS = "SynthFrameClass"


def units(*values):
    return "".join(f" {v & 0xFFFFFFFF:08x}" for v in values)


class desktopwriter:
    def __init__(self, out, parked=0):
        self.out = out
        self.next_handle = 0x00010020
        # Every `parked`-th frame stands at -32000,-32000 (none when 0).
        self.parked = parked

    def handle(self):
        self.next_handle += 2
        return self.next_handle

    def window(self, level, index, kind, number, parent_visible):
        """Writes one window line with its records; gives its handle and whether it shows."""
        ind = INDENT * level
        handle = self.handle()
        top = kind == "frame"
        pid = 0x100 + (number % 97) * 4
        tid = pid + 4
        visible = parent_visible and not (top and number % 8 == 7)
        lead = f"{ind}win{index:02d}  wnd{handle:08x} : "
        x, y = 10 + (number * 37) % 1500, 10 + (number * 53) % 900
        if top and self.parked and number % self.parked == self.parked - 1:
            x, y = -32000, -32000
        if top:
            title = f"Document {number:05d} - Synth Editor"
            w, h = 400 + number % 300, 300 + number % 200
            style = 0x04CF0000 | (0x10000000 if visible else 0)
            exstyle = 0x00000100
            atom, name, wndproc, extra = FRAME_ATOM, FRAME_CLASS, 0x00401000, 16
        else:
            atom, name, wndproc, extra = CONTROLS[index % len(CONTROLS)]
            title = f"{name} {number:05d}.{index}"
            w, h = 80, 24
            # A control keeps WS_VISIBLE under a hidden frame: it shows once the frame does.
            style = 0x50010000
            exstyle = 0x00000004
        self.out.write(f"{lead}tid={tid:08x} pid={pid:08x} '{title}'\n")
        self.out.write(f"hw={handle:08x}: pid={pid:08x} tid={tid:08x}\n")
        self.out.write("wi: " + units(60, x, y, x + w, y + h, x + 4, y + 24, x + w - 4,
                                     y + h - 4, style, exstyle, 0, 4, 4, 0x04000000 | atom) +
                       "\n")
        self.out.write("wc: " + units(48, 0x0B if top else 0x88, wndproc, 0, extra,
                                     0x00400000 if top else 0, 0x10003, 0x10062, 6, 0, atom, 0) +
                       "\n")
        self.out.write(f"wnd extra={extra:04x} " + " 00" * extra + "\n")
        self.out.write(f"{lead}class {atom:04x}: {atom:04x}: '{name}'\n")
        if top:
            self.out.write(f"{lead}module 'C:\\Program Files\\Synth\\editor{number % 10}.exe'\n")
            self.out.write(f"{ind}properties of wnd{handle:08x} {{\n")
            self.out.write(f"{ind}{INDENT}property00 'synth.document'={number:08x}\n")
            self.out.write(f"{ind}{INDENT}property01 "
                           f"'synth.path'='C:\\docs\\{number:05d}.txt'\n")
            self.out.write(f"{ind}}}\n")
        else:
            self.out.write(f"{lead}module -nomoduleinfo-\n")
            self.out.write(f"{ind}- no properties found\n")
        return handle, visible

    def children(self, level, handle, write_kids):
        ind = INDENT * level
        self.out.write(f"{ind}children of wnd{handle:08x} {{\n")
        write_kids()
        self.out.write(f"{ind}}}\n")


def desktopatoms(out):
    out.write("\n\n------------------------local atoms:\n\n")
    out.write("\n\n------------------------global atoms:\n\n")
    named = [(a, n) for a, n, _, _ in CONTROLS] + [(FRAME_ATOM, FRAME_CLASS),
                                                    (0xC021, "synth.document"),
                                                    (0xC022, "synth.path")]
    for atom, name in sorted(named):
        out.write(f"globalatom {atom:04x} : {name}\n")


def desktop(writer, tops, kids):
    for number in range(tops):
        handle, visible = writer.window(0, number, "frame", number, True)
        if kids:
            writer.children(0, handle, lambda: [
                writer.window(1, index, "control", number, visible) for index in range(kids)])


def screens(out):
    out.write("\n\n------------------------snapshot:\n\n")
    out.write("tool desksnap 1.0.0\ntime 2026-12-21T17:00:00Z\ncomputer \"SYNTH\"\n"
              "session 00000001\nos 10.0.19045\ncodepages ansi=1252 oem=437\n"
              "screen 0,0,2560,1200\n"
              "monitor 00 0,0,1600,1200 work=0,0,1600,1160 primary=1\n"
              "monitor 01 1600,0,2560,1080 work=1600,0,2560,1040 primary=0\n")
    out.write("\n\n------------------------end:\n\n")


def noisy(writer, tops, lines):
    for number in range(tops):
        writer.window(0, number, "frame", number, True)
        # The stray lines after frame `number`: an even share, the rest after the first ones.
        share = lines // tops + (1 if number < lines % tops else 0)
        for k in range(share):
            writer.out.write(f"stray text {number:05d}.{k} of a damaged report\n")


def main():
    out = sys.stdout.buffer
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind == "wide" and len(sys.argv) == 4:
        writetree(out, wide(int(sys.argv[2]), int(sys.argv[3])))
    elif kind == "deep" and len(sys.argv) == 3:
        writetree(out, deep(int(sys.argv[2])))
    elif kind == "chain" and len(sys.argv) == 3:
        writechain(out, int(sys.argv[2]))
    elif kind in ("desktop", "fan") and len(sys.argv) == (4 if kind == "desktop" else 3):
        text = io.TextIOWrapper(out, encoding="latin-1", newline="\n")
        tops, kids = (int(sys.argv[2]), int(sys.argv[3])) if kind == "desktop" else \
            (1, int(sys.argv[2]))
        desktop(desktopwriter(text), tops, kids)
        desktopatoms(text)
        text.flush()
    elif kind == "screens" and len(sys.argv) == 4:
        text = io.TextIOWrapper(out, encoding="latin-1", newline="\n")
        desktop(desktopwriter(text), int(sys.argv[2]), int(sys.argv[3]))
        desktopatoms(text)
        screens(text)
        text.flush()
    elif kind == "noisy" and len(sys.argv) == 4:
        text = io.TextIOWrapper(out, encoding="latin-1", newline="\n")
        noisy(desktopwriter(text, parked=4), int(sys.argv[2]), int(sys.argv[3]))
        desktopatoms(text)
        text.flush()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
