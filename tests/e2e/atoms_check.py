"""desksnap.exe lists the global atoms that a test program added, by the suppression rule."""
import re

from wineharness import expect, main, sections, snapshot_beside

ADDED = [b"desksnap-e2e-alpha", b"Desksnap E2E Beta", b"desksnap %s %n %d percent",
         b"desksnap-e2e-\xe9\xff"]
LINE = re.compile(rb"^(atom|globalatom) ([0-9a-f]{4}) : (.*)$", re.S)


def check_lines(lines, kind):
    shown = {}
    for line in lines:
        match = LINE.match(line)
        expect(match and match.group(1) == kind, f"not a {kind.decode()} line: {line!r}")
        index = int(match.group(2), 16)
        name = match.group(3)
        expect(index == 0 or index >= 0xC000 or name != b"#%d" % index,
               f"integer atom {index:04x} listed under its own number")
        shown[index] = name
    return shown


def check(builddir):
    code, report, made = snapshot_beside(builddir, "atomdesk")
    expect(code == 0, f"exit code {code}")
    added = {}
    for line in made.splitlines():
        parts = line.split(b" ", 2)
        if parts[0] == b"string":
            added[int(parts[1], 16)] = parts[2]
    expect(sorted(added.values()) == sorted(ADDED), f"test program added {added}")
    _, local, glob = sections(report)
    check_lines(local, b"atom")
    shown = check_lines(glob, b"globalatom")
    for index, name in added.items():
        expect(index >= 0xC000, f"string atom below 0xC000: {index:04x}")
        expect(shown.get(index) == name, f"atom {index:04x} {name!r} shown as {shown.get(index)!r}")
    expect(0x04D2 not in shown, "the integer atom 1234 is listed")
    expect(any(b"Button" == n for n in shown.values()), "Wine's own string atoms are missing")


if __name__ == "__main__":
    main(check)
