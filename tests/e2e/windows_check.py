"""desksnap.exe lists the windows of a known desktop that a test program built: every line of
its blocks, the nesting and relisting of its descendants, and the three sections in order."""
import re

from reportforms import malformed, tree_lines
from wineharness import expect, main, sections, snapshot_beside

TITLES = {
    "top": b"'desksnap e2e top'",
    "child": b"'child one'",
    "grand": b"'grandchild a'",
    "grand2": b"'grandchild b'",
    "great": b"'great-grandchild'",
    "hostile": b"'hostile %s %n %d 100% \xe9\xff'",
    "button": b"'press me'",
    "static": b"'a static text'",
}
# Wine keeps no text of its own for an edit control of another process.
EDIT_TITLES = (b"'edit text'", b"-")
SYSTEM_CLASSES = {"button": b"Button", "static": b"Static", "edit": b"Edit"}
PROPERTIES = {
    # A value of another process's window is its number, even one that is an address in our
    # own image, as 0x00400000 is.
    "top": {b"'desksnap.number'=0000002a", b"'hostile %s%n\xe9'=00000007",
            b"'desksnap.image'=00400000"},
    "child": {b"'child.prop'=00000001"},
    "grand": {b"'grand.prop'=0000fffe"},
}
ADDED_ATOMS = [b"desksnap-e2e-windows-alpha", b"desksnap e2e %s %n \xe9"]


class Desk:
    """What the test program says it made."""

    def __init__(self, output):
        self.windows = {}  # handle -> (role, class atom, parent)
        self.enum = {}  # handle -> descendants in enumeration order
        self.atoms = {}
        for line in output.splitlines():
            parts = line.split(b" ")
            if parts[0] == b"ids":
                self.pid, self.tid = int(parts[1], 16), int(parts[2], 16)
            elif parts[0] == b"window":
                self.windows[int(parts[2], 16)] = (parts[1].decode(), int(parts[3], 16),
                                                   int(parts[4], 16))
            elif parts[0] == b"enum":
                self.enum[int(parts[1], 16)] = [int(p, 16) for p in parts[2:]]
            elif parts[0] == b"atom":
                self.atoms[int(parts[1], 16)] = b" ".join(parts[2:])
        self.role = {role: handle for handle, (role, _, _) in self.windows.items()}
        self.propatom = next(a for a, n in self.atoms.items() if n == b"desksnap.atomprop")
        expect(len(self.windows) == 9 and "top" in self.role, f"test program made {self.windows}")


class Walk:
    """Matches the report's lines against the blocks the walk must write for the desk."""

    def __init__(self, desk, lines, start):
        self.desk, self.lines, self.at = desk, lines, start
        self.listed = {}  # handle -> levels it was listed at

    def take(self, what):
        expect(self.at < len(self.lines), f"report ends where {what} was expected")
        line = self.lines[self.at]
        self.at += 1
        return line

    def exact(self, want):
        line = self.take(repr(want))
        expect(line == want, f"line {self.at}: {line!r}, expected {want!r}")

    def units(self, line, prefix, count):
        expect(line.startswith(prefix), f"line {self.at}: {line!r}, expected {prefix!r}")
        units = line[len(prefix):].split(b" ")
        expect(units[0] == b"" and len(units) == count + 1, f"line {self.at}: {count} units?")
        return [int(u, 16) for u in units[1:]]

    def zerofill(self, line, prefix, count):
        expect(line == prefix + b"%04x " % count + b" 00" * count,
               f"line {self.at}: {line!r}, expected {count} zero bytes")

    def description(self, handle, lead):
        """The lines of describewindow and the class line; returns nothing."""
        role, atom, _ = self.desk.windows[handle]
        self.exact(b"hw=%08x: pid=%08x tid=%08x" % (handle, self.desk.pid, self.desk.tid))
        wi = self.units(self.take("wi"), b"wi: ", 15)
        expect(wi[0] == 60 and wi[14] & 0xFFFF == atom, f"window record of {role}: {wi}")
        if role not in SYSTEM_CLASSES:
            # A class of another process cannot be queried without its instance.
            line = self.take("the class error report")
            want = b"ERROR: GetClassInfoEx(%04x) - " % atom
            expect(line.startswith(want) and line.endswith(b"\r") and len(line) > len(want) + 1,
                   f"line {self.at}: {line!r}, expected {want!r} and the system text")
            self.exact(b"")
            self.exact(lead + b"class -noclassinfo-")
            return
        wc = self.units(self.take("wc"), b"wc: ", 12)
        expect(wc[0] == 48 and wc[10] == atom, f"class record of {role}: {wc}")
        if wc[4]:
            self.zerofill(self.take("wnd extra"), b"wnd extra=", wc[4])
        if wc[3]:
            self.zerofill(self.take("cls extra"), b"cls extra=", wc[3])
        name = SYSTEM_CLASSES[role]
        self.exact(lead + b"class %04x: %04x: '%s'" % (atom, atom, name))

    def properties(self, handle, level):
        role, _, parent = self.desk.windows[handle]
        indent = b"   " * level
        want = set(PROPERTIES.get(role, set()))
        if role == "top":
            want.add(b"%08x=00001234" % self.desk.propatom)
        if not want:
            self.exact(indent + b"- no properties found")
            return
        self.exact(indent + b"properties of wnd%08x {" % handle)
        seen = set()
        index = 0
        while self.lines[self.at] != indent + b"}":
            line = self.take("a property")
            prefix = indent + b"   property%02d " % index
            expect(line.startswith(prefix), f"line {self.at}: {line!r}, expected {prefix!r}")
            body = line[len(prefix):]
            # Wine names a property of its own on top-level windows.
            if not (parent == 0 and body.startswith(b"'__wine")):
                seen.add(body)
            index += 1
        self.take("the closer")
        # Wine names every property by its atom's name, so an atom-named one may come as text.
        atomname = b"'desksnap.atomprop'=00001234"
        if role == "top" and atomname in seen:
            seen.discard(atomname)
            seen.add(b"%08x=00001234" % self.desk.propatom)
        expect(seen == want, f"properties of {role}: {sorted(seen)}, expected {sorted(want)}")

    def block(self, handle, level, index):
        role, _, _ = self.desk.windows[handle]
        self.listed.setdefault(handle, []).append(level)
        indent = b"   " * level
        lead = indent + b"win%02d  wnd%08x : " % (index, handle)
        line = self.take(f"the window line of {role}")
        head = lead + b"tid=%08x pid=%08x " % (self.desk.tid, self.desk.pid)
        title = line[len(head):]
        titles = EDIT_TITLES if role == "edit" else (TITLES[role],)
        expect(line.startswith(head) and title in titles,
               f"line {self.at}: {line!r}, expected {head!r} and {titles}")
        self.description(handle, lead)
        self.exact(lead + b"module -nomoduleinfo-")
        self.properties(handle, level)
        descendants = self.desk.enum[handle]
        if descendants:
            self.exact(indent + b"children of wnd%08x {" % handle)
            for i, child in enumerate(descendants):
                self.block(child, level + 1, i)
            self.exact(indent + b"}")


def check(builddir):
    code, report, made = snapshot_beside(builddir, "windowdesk")
    expect(code == 0, f"exit code {code}")
    desk = Desk(made)
    tree, local, glob = sections(report)
    lines = tree_lines(tree)
    bad = malformed(lines)
    expect(not bad, f"lines of no form: {bad[:5]}")

    top = desk.role["top"]
    start = [i for i, line in enumerate(lines)
             if re.fullmatch(rb"win\d{2,}  wnd%08x : tid=.*" % top, line, re.S)]
    expect(len(start) == 1, f"the top window is listed {len(start)} times at the top level")
    index = int(lines[start[0]][3:lines[start[0]].index(b" ")])
    walk = Walk(desk, lines, start[0])
    walk.block(top, 0, index)
    expect(walk.at == len(lines) or lines[walk.at].startswith(b"win"),
           f"line {walk.at + 1} after the block: {lines[walk.at]!r}")
    # Relisting: a window k levels below the top window is listed 2^(k-1) times.
    levels = {role: sorted(walk.listed[desk.role[role]]) for role in desk.role}
    want = {"top": [0], "child": [1], "hostile": [1], "button": [1], "static": [1],
            "edit": [1], "grand": [1, 2], "grand2": [1, 2], "great": [1, 2, 2, 3]}
    expect(levels == want, f"listed at levels {levels}")

    shown = {}
    for line in glob:
        match = re.fullmatch(rb"globalatom ([0-9a-f]{4}) : (.*)", line, re.S)
        expect(match is not None, f"not a global atom line: {line!r}")
        shown[int(match.group(1), 16)] = match.group(2)
    for atom, name in desk.atoms.items():
        expect(shown.get(atom) == name, f"global atom {atom:04x} {name!r}: {shown.get(atom)!r}")
    expect(set(ADDED_ATOMS) <= set(desk.atoms.values()), "test program atoms")
    for line in local:
        expect(re.fullmatch(rb"atom [0-9a-f]{4} : .*", line, re.S), f"local atom line {line!r}")


if __name__ == "__main__":
    main(check)
