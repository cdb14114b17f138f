"""desksnap on hostile desktops: 5,000 windows, a window tree 12 levels deep, titles of 1023
characters with format directives and high bytes, and property texts of 20,000 characters that
the line limit cuts (in a run of the report inside the process that owns the texts). Every run
exits 0, every line is one of the report's forms, and every window is where it belongs."""
import json
import os
import re
import subprocess
import tempfile
import time
from collections import Counter
from itertools import permutations
from math import comb

from reportforms import malformed, tree_lines
from wineharness import Helper, expect, main, program, run_desksnap, sections, winpath

LINELIMIT = 16384

WINDOW = re.compile(rb"((?:   )*)win(\d{2,})  wnd([0-9a-f]{8}) : tid=([0-9a-f]{8}) "
                    rb"pid=([0-9a-f]{8}) (.*)", re.S)
WINDOWLINE = re.compile(rb"((?:   )*)win(\d{2,})  wnd([0-9a-f]{8}) : (?:class|module) .*", re.S)
HEADER = re.compile(rb"((?:   )*)(children|properties) of wnd([0-9a-f]{8}) \{")
PROPERTY = re.compile(rb"((?:   )*)property(\d{2,}) (.*)", re.S)
NOPROPERTIES = re.compile(rb"((?:   )*)- no properties found")
CLOSER = re.compile(rb"((?:   )*)\}")


class Listing:
    """One listing of a window in the tree section."""

    def __init__(self, level, index, handle, tid, pid, title, parent):
        self.level, self.index, self.handle = level, index, handle
        self.tid, self.pid, self.title, self.parent = tid, pid, title, parent
        self.lines = 1
        self.properties = []


def listings(lines):
    """The window listings of a tree section, checking its nesting on the way: each window line
    indented by its level and numbered by its place under its parent, followed by its class and
    module lines, its property and child blocks headed by its handle and closed at its level."""
    found = []
    blocks = []  # the open blocks: [kind, handle, windows or properties listed in it]
    toplevel = [0]
    for number, line in enumerate(lines):

        def at(condition, what):
            expect(condition, f"line {number + 1}: {what}: {line[:120]!r}")

        level = sum(block[0] == b"children" for block in blocks)
        inproperties = bool(blocks) and blocks[-1][0] == b"properties"
        current = found[-1] if found else None
        match = WINDOW.fullmatch(line)
        if match:
            at(not inproperties and len(match[1]) == 3 * level, "window at the wrong level")
            counter = blocks[-1][2] if blocks else toplevel
            at(int(match[2]) == counter[0], f"window index, expected {counter[0]:02d}")
            counter[0] += 1
            found.append(Listing(level, int(match[2]), int(match[3], 16), int(match[4], 16),
                                 int(match[5], 16), match[6], blocks[-1][1] if blocks else 0))
            continue
        match = WINDOWLINE.fullmatch(line)
        if match:
            at(current is not None and len(match[1]) == 3 * current.level and
               int(match[2]) == current.index and int(match[3], 16) == current.handle,
               "class or module line of another window")
            current.lines += 1
            continue
        match = HEADER.fullmatch(line)
        if match:
            at(not inproperties and current is not None and current.level == level and
               len(match[1]) == 3 * level and int(match[3], 16) == current.handle,
               "block header of another window")
            blocks.append([match[2], current.handle, [0]])
            continue
        match = PROPERTY.fullmatch(line)
        if match:
            at(inproperties and len(match[1]) == 3 * (level + 1) and
               int(match[2]) == blocks[-1][2][0], "property line out of place")
            blocks[-1][2][0] += 1
            current.properties.append(match[3])
            continue
        match = NOPROPERTIES.fullmatch(line)
        if match:
            at(not inproperties and current is not None and current.level == level and
               len(match[1]) == 3 * level, "no-properties line out of place")
            continue
        match = CLOSER.fullmatch(line)
        if match:
            at(bool(blocks) and blocks[-1][2][0] > 0, "closer of no block, or of an empty one")
            want = level if inproperties else level - 1
            at(len(match[1]) == 3 * want, "closer at the wrong level")
            blocks.pop()
    expect(not blocks, f"{len(blocks)} blocks left open at the end of the tree")
    for listing in found:
        expect(listing.lines == 3, f"window {listing.handle:08x}: {listing.lines} window lines")
    return found


def checkedreport(code, report, part):
    """The checks of every run. Gives the tree section, its lines with every cut line split off
    after the limit, and the places of the pieces split off."""
    expect(code == 0, f"{part}: exit code {code}")
    tree, local, glob = sections(report)
    lines, cut = cutlines(tree_lines(tree))
    bad = [(i, line[:120]) for i, line in malformed(lines) if i not in cut]
    expect(not bad, f"{part}: lines of no form: {bad[:5]}")
    bad = [(i, lines[i][:120]) for i in sorted(cut) if not PROPERTY.fullmatch(lines[i])]
    expect(not bad, f"{part}: cut lines that begin no property line: {bad[:5]}")
    expect(all(line.startswith(b"atom ") for line in local), f"{part}: local atom lines")
    expect(all(line.startswith(b"globalatom ") for line in glob), f"{part}: global atom lines")
    return tree, lines, cut


def cutlines(lines):
    """The lines with every line longer than the limit split after the limit, and the places of
    the pieces split off: a cut line has lost its line end, so the next line goes on behind it."""
    whole, cut = [], set()
    for line in lines:
        while len(line) > LINELIMIT:
            cut.add(len(whole))
            whole.append(line[:LINELIMIT])
            line = line[LINELIMIT:]
        whole.append(line)
    return whole, cut


class Desk:
    """What hostiledesk.exe says it made."""

    def __init__(self, output):
        self.windows = {}  # handle -> (parent, title), in the order of making
        for line in output.splitlines():
            parts = line.split(b" ")
            if parts[0] == b"ids":
                self.pid, self.tid = int(parts[1], 16), int(parts[2], 16)
            elif parts[0] == b"window":
                self.windows[int(parts[1], 16)] = (int(parts[2], 16), bytes.fromhex(
                    parts[3].decode()))


def rundesk(builddir, mode):
    """Runs desksnap.exe against a hostile desktop; gives the desk, its listings and times."""
    started = time.time()
    helper = Helper(program(builddir, "hostiledesk"), mode)
    try:
        helper.wait_ready(120)
        ready = time.time()
        code, report = run_desksnap(builddir, timeout=300)
        reported = time.time()
    finally:
        helper.finish()
    ended = time.time()
    expect(helper.process.returncode == 0,
           f"{mode}: hostiledesk ended with {helper.process.returncode}")
    desk = Desk(helper.output())
    _, lines, cut = checkedreport(code, report, mode)
    expect(not cut, f"{mode}: {len(cut)} lines longer than the limit")
    found = listings(lines)
    ours = [listing for listing in found if listing.handle in desk.windows]
    for listing in ours:
        parent, title = desk.windows[listing.handle]
        expect(listing.pid == desk.pid and listing.tid == desk.tid,
               f"{mode}: ids of window {listing.handle:08x}")
        expect(listing.title == b"'" + title[:1023] + b"'",
               f"{mode}: title of window {listing.handle:08x}: {listing.title[:80]!r}")
    times = (f"make {ready - started:.1f}s, report {reported - ready:.1f}s, "
             f"end {ended - reported:.1f}s")
    return desk, ours, len(lines), times


def checkmany(builddir):
    desk, ours, count, times = rundesk(builddir, "many")
    tops = [handle for handle, (parent, _) in desk.windows.items() if parent == 0]
    expect(len(desk.windows) == 5000 and len(tops) == 100, "hostiledesk made the wrong desk")
    listed = Counter(listing.handle for listing in ours)
    expect(len(listed) == 5000 and set(listed.values()) == {1},
           f"many: {len(listed)} of 5000 windows, listed {set(listed.values())} times")
    children = {top: [] for top in tops}
    for listing in ours:
        parent, _ = desk.windows[listing.handle]
        expect(listing.parent == parent and listing.level == (1 if parent else 0),
               f"many: window {listing.handle:08x} under {listing.parent:08x}, "
               f"level {listing.level}")
        if parent:
            children[parent].append(listing.handle)
    for top, listed in children.items():
        want = {handle for handle, (parent, _) in desk.windows.items() if parent == top}
        expect(set(listed) == want and len(listed) == 49, f"many: the children of {top:08x}")
    return f"5000 windows listed once each, {count} lines ({times})"


def checkdeep(builddir):
    desk, ours, count, times = rundesk(builddir, "deep")
    chain = list(desk.windows)
    expect(len(chain) == 13, "hostiledesk made the wrong chain")
    levels = {handle: Counter() for handle in chain}
    for listing in ours:
        levels[listing.handle][listing.level] += 1
        k = chain.index(listing.handle)
        expect(b"'deep.level'=%08x" % k in listing.properties,
               f"deep: properties of level {k}: {listing.properties}")
        expect(k == 0 or chain.index(listing.parent) < k, f"deep: level {k} under a descendant")
    for k, handle in enumerate(chain):
        # Listed C(k-1, j-1) times at level j: once for every choice of the j-1 ancestors
        # between the top and it whose listings enumerate it.
        want = Counter({0: 1}) if k == 0 else Counter({j: comb(k - 1, j - 1)
                                                       for j in range(1, k + 1)})
        expect(levels[handle] == want, f"deep: level {k} listed at {dict(levels[handle])}")
    deepest = sum(levels[chain[-1]].values())
    expect(deepest == 2 ** 11, f"deep: the deepest window listed {deepest} times")
    return (f"the deepest window listed {deepest} times, {len(ours)} listings, {count} lines "
            f"({times})")


def checktitles(builddir):
    desk, ours, count, times = rundesk(builddir, "titles")
    listed = Counter(listing.handle for listing in ours)
    for handle, (parent, title) in desk.windows.items():
        depth = 0
        while parent:
            depth, parent = depth + 1, desk.windows[parent][0]
        want = 2 ** (depth - 1) if depth else 1
        expect(listed[handle] == want, f"titles: window {handle:08x} listed {listed[handle]} times")
        expect(len(title) >= 1023 and b"%s" in title and b"%n" in title and
               max(title) >= 0x80, f"titles: hostiledesk's title of {handle:08x}")
    whole = extendedtitles(builddir)
    return (f"{len(desk.windows) - 1} titles of 1023 characters whole and one of 2000 as its "
            f"first 1023, in {len(ours)} listings ({times}); {whole}")


def extendedtitles(builddir):
    """The windows section of --extended gives every title whole, the one of 2000 characters
    too, in 7-bit text."""
    helper = Helper(program(builddir, "hostiledesk"), "titles")
    try:
        helper.wait_ready(120)
        code, report = run_desksnap(builddir, timeout=300, arguments=("--extended",))
    finally:
        helper.finish()
    desk = Desk(helper.output())
    expect(code == 0, f"titles --extended: exit {code}")
    section = report[report.find(b"\n------------------------windows:\n"):]
    lengths = []
    for handle, (_, title) in desk.windows.items():
        match = re.search(rb"^window %08x : .* title=(\"(?:[^\"\\]|\\.)*\")$" % handle, section,
                          re.M)
        expect(match is not None, f"titles --extended: no whole line of window {handle:08x}")
        quoted = match.group(1)
        expect(max(quoted) < 0x80, f"titles --extended: {handle:08x}: not 7-bit text")
        text = json.loads(quoted.decode("ascii"))
        # The ANSI bytes below 0x80 are their characters; those above are each one character.
        expect(len(text) == len(title) and
               all(ord(c) == b for c, b in zip(text, title) if b < 0x80),
               f"titles --extended: {handle:08x}: {len(text)} characters of {len(title)}")
        lengths.append(len(text))
    return f"--extended: titles of {sorted(set(lengths))} characters whole"


def checkcut(builddir):
    started = time.time()
    with tempfile.TemporaryDirectory(prefix="desksnap-e2e-") as folder:
        factsfile = os.path.join(folder, "facts")
        result = subprocess.run(["wine", program(builddir, "cutdesk"), winpath(factsfile)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
        expect(result.returncode == 0, f"cut: exit code {result.returncode}")
        with open(factsfile, "rb") as f:
            facts = f.read().replace(b"\r\n", b"\n")
    elapsed = time.time() - started
    report = result.stdout.replace(b"\r\n", b"\n")
    titles, properties = {}, {}
    for line in facts.splitlines():
        parts = line.split(b" ")
        if parts[0] == b"window":
            titles[int(parts[1], 16)] = bytes.fromhex(parts[2].decode())
        elif parts[0] == b"property":
            properties.setdefault(int(parts[1], 16), []).append(
                (parts[2], bytes.fromhex(parts[3].decode())))
    expect(len(titles) == 7 and len(properties) == 5, "cutdesk made the wrong desk")

    tree, lines, cut = checkedreport(result.returncode, report, "cut")
    found = listings(lines)
    ours = {listing.handle: listing for listing in found if listing.handle in titles}
    expect(len(ours) == 7, f"cut: {len(ours)} of 7 windows listed")
    top = next(iter(titles))
    for handle, listing in ours.items():
        expect(listing.title == b"'" + titles[handle] + b"'",
               f"cut: title of {handle:08x}: {listing.title[:80]!r}")
        expect(handle == top or (listing.parent, listing.level) == (top, 1),
               f"cut: window {handle:08x} under {listing.parent:08x}, level {listing.level}")

    # Each property line with its line end, cut after the limit, then the window's closer.
    def rendered(index, name, text):
        quote = b"L'" if name == b"cut.wide" else b"'"
        content = b"      property%02d '%s'=%s%s'" % (index, name, quote, text)
        return content, (content + b"\n")[:LINELIMIT]

    lengths = {}
    for handle, props in properties.items():
        header = b"\n   properties of wnd%08x {\n" % handle
        at = tree.find(header)
        expect(at >= 0 and tree.find(header, at + 1) < 0, f"cut: properties of {handle:08x}")
        rest = tree[at + len(header):]
        for order in permutations(props):
            contents = [rendered(i, name, text) for i, (name, text) in enumerate(order)]
            if rest.startswith(b"".join(line for _, line in contents) + b"   }\n"):
                break
        else:
            expect(False, f"cut: the property lines of {handle:08x}: {rest[:200]!r}...")
        for (name, _), (content, line) in zip(order, contents):
            lengths[name] = (len(content), len(line))
    # The line that fits keeps its line end; the one a character longer loses only that.
    expect(lengths[b"cut.fit"] == (LINELIMIT - 1, LINELIMIT),
           f"cut: the fitting line {lengths[b'cut.fit']}")
    expect(lengths[b"cut.edge"] == (LINELIMIT, LINELIMIT),
           f"cut: the line at the limit {lengths[b'cut.edge']}")
    for name in (b"cut.narrow", b"cut.wide", b"cut.one", b"cut.two"):
        expect(lengths[name][0] > 20000 and lengths[name][1] == LINELIMIT,
               f"cut: {name.decode()} {lengths[name]}")
    expect(len(cut) == 5, f"cut: {len(cut)} cut lines, expected 5")
    return f"5 property lines cut at {LINELIMIT}, one of {LINELIMIT - 1} whole ({elapsed:.1f}s)"


def check(builddir):
    for name, part in (("many", checkmany), ("deep", checkdeep), ("titles", checktitles),
                       ("cut", checkcut)):
        started = time.time()
        what = part(builddir)
        print(f"   {name}: {what}; {time.time() - started:.1f}s")


if __name__ == "__main__":
    main(check)
