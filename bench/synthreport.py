"""Writes a made-up report in the grammar of desksnap's window tree and atom sections, for
measuring and testing the reader and the page on desktops far larger than a test desktop.

    synthreport.py wide TOPS KIDS [OUTPUT]   TOPS top-level windows, KIDS children under each
    synthreport.py fan KIDS [OUTPUT]         one top-level window with KIDS children
    synthreport.py chain LEVELS [OUTPUT]     one window per level, each the child of the one above

Every window is listed once, under its parent (a real report lists a descendant again under
each ancestor; the reader keeps the first listing). The windows look like a busy desktop's:
application frames with a title, module and properties, and controls with their class record
and extra bytes. Every eighth top-level window is hidden, and with it every window under it,
though their own styles say WS_VISIBLE. Handles,
pids and titles follow from the position alone, so the same arguments give the same bytes.

The 50,000-window report of the benchmarks is `wide 12500 3`.
"""
import sys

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


class Writer:
    def __init__(self, out):
        self.out = out
        self.next_handle = 0x00010020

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
            self.out.write(f"{ind}{INDENT}property01 'synth.path'='C:\\docs\\{number:05d}.txt'\n")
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


def atoms(out):
    out.write("\n\n------------------------local atoms:\n\n")
    out.write("\n\n------------------------global atoms:\n\n")
    named = [(a, n) for a, n, _, _ in CONTROLS] + [(FRAME_ATOM, FRAME_CLASS),
                                                    (0xC021, "synth.document"),
                                                    (0xC022, "synth.path")]
    for atom, name in sorted(named):
        out.write(f"globalatom {atom:04x} : {name}\n")


def wide(writer, tops, kids):
    for number in range(tops):
        handle, visible = writer.window(0, number, "frame", number, True)
        if kids:
            writer.children(0, handle, lambda: [
                writer.window(1, index, "control", number, visible) for index in range(kids)])


def chain(writer, levels):
    # Written without recursion: the opening lines on the way down, the closers on the way up.
    visible = True
    for level in range(levels):
        handle, visible = writer.window(level, 0, "frame" if level == 0 else "control", level,
                                        visible)
        if level + 1 < levels:
            writer.out.write(f"{INDENT * level}children of wnd{handle:08x} {{\n")
    for level in range(levels - 2, -1, -1):
        writer.out.write(f"{INDENT * level}}}\n")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("wide", "fan", "chain"):
        sys.exit(__doc__)
    shape, numbers = sys.argv[1], sys.argv[2:]
    count = 2 if shape == "wide" else 1
    args = [int(n) for n in numbers[:count]]
    output = numbers[count] if len(numbers) > count else None
    out = open(output, "w", encoding="latin-1", newline="\n") if output else sys.stdout
    try:
        writer = Writer(out)
        if shape == "wide":
            wide(writer, *args)
        elif shape == "fan":
            wide(writer, 1, *args)
        else:
            chain(writer, *args)
        atoms(out)
    finally:
        if output:
            out.close()


if __name__ == "__main__":
    main()
