"""desksnap.exe --extended on a desktop of known facts (tests/e2e/statedesk.exe): owners, what is
on screen, the Unicode title, the user atoms, the processes and the snapshot, and what
desksnap-view.exe json makes of each; the plain report beside it as it was; and the command
line: --help, --version, an unknown argument, --atoms and a series of --every."""
import datetime
import json
import re
import subprocess

from reader_check import view
from same_report import masked
from wineharness import Helper, expect, main, program, sections

NEW_SECTIONS = [b"user atoms", b"processes", b"windows", b"snapshot"]
END = b"\n\n------------------------end:\n\n"
START = re.compile(rb"desksnap report 2 (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)\n")


def started(report):
    """The time of the start line that a report of any option begins with, and what follows."""
    match = START.match(report)
    expect(match is not None, f"no start line: {report[:80]!r}")
    return match.group(1), report[match.end():]


def header(name):
    return b"\n\n------------------------" + name + b":\n\n"


def run(builddir, *arguments, timeout=600):
    result = subprocess.run(["wine", program(builddir, "desksnap"), *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return (result.returncode, result.stdout.replace(b"\r\n", b"\n"),
            result.stderr.replace(b"\r\n", b"\n"))


def widetext(quoted):
    """The text of a quoted wide text: a JSON string."""
    expect(quoted.startswith(b'"') and quoted.endswith(b'"'), f"not a quoted text: {quoted!r}")
    return json.loads(quoted.decode("utf-8"))


def fields(rest):
    """name=value fields of a line, a quoted value taken whole."""
    found = {}
    for match in re.finditer(rb'(\w+)=("(?:[^"\\]|\\.)*"|\S+)', rest):
        found[match.group(1).decode()] = match.group(2)
    return found


def newsections(report, names):
    """The lines of each new section, in the order given, and the report before them."""
    at = report.find(header(names[0]))
    expect(at >= 0, f"no {names[0]!r} section")
    plain, rest = report[:at], report[at:]
    found = {}
    for i, name in enumerate(names):
        expect(rest.startswith(header(name)), f"expected the {name!r} section: {rest[:80]!r}")
        rest = rest[len(header(name)):]
        end = rest.find(header(names[i + 1])) if i + 1 < len(names) else rest.find(END)
        expect(end >= 0, f"the {name!r} section is not followed by the next one")
        found[name.decode()] = rest[:end].splitlines()
        rest = rest[end:]
    expect(rest == END, f"the report does not end in its end line: {rest[-80:]!r}")
    return plain, found


class Desk:
    def __init__(self, output):
        self.windows, self.normal, self.atoms = {}, {}, {}
        for line in output.splitlines():
            parts = line.split(b" ")
            if parts[0] == b"ids":
                self.pid = int(parts[1], 16)
            elif parts[0] == b"window":
                self.windows[parts[1].decode()] = (int(parts[2], 16), int(parts[3], 16))
            elif parts[0] == b"normal":
                self.normal[parts[1].decode()] = b",".join(parts[2:])
            elif parts[0] in (b"message", b"format"):
                self.atoms[int(parts[1], 16)] = parts[2]
        expect(len(self.windows) == 8 and len(self.atoms) == 2, f"statedesk made {output!r}")


def checkwindows(desk, lines):
    states = {}
    for line in lines:
        match = re.match(rb"window ([0-9a-f]{8}) : (.*)$", line)
        expect(match, f"not a window line: {line!r}")
        handle = int(match.group(1), 16)
        expect(handle not in states, f"window {handle:08x} listed twice")
        states[handle] = fields(match.group(2))
    flags = {  # visible, minimized, maximized, enabled
        "owner": b"1001", "popup": b"1001", "hidden": b"0001", "child": b"0001",
        "minimized": b"1101", "maximized": b"1011", "disabled": b"1000", "unicode": b"1001"}
    for role, (handle, owner) in desk.windows.items():
        expect(handle in states, f"no window line of {role}")
        state = states[handle]
        got = b"".join(state[f] for f in ("visible", "minimized", "maximized", "enabled"))
        expect(got == flags[role], f"{role}: visible, minimized, maximized, enabled {got!r}")
        expect(int(state["owner"], 16) == owner, f"{role}: owner {state['owner']!r}")
        expect(widetext(state["class"]) == "DesksnapE2EStates", f"{role}: {state['class']!r}")
        want = "snow \u2603 \u0416" if role == "unicode" else role
        expect(widetext(state["title"]) == want, f"{role}: title {state['title']!r}")
        # Of a child window Wine gives the rectangle on the screen, not in its parent, and of a
        # minimized or maximized window its place in that state: the others keep the rectangle
        # they were made with.
        expect(re.fullmatch(rb"-?\d+,-?\d+,-?\d+,-?\d+", state["normal"]),
               f"{role}: normal {state['normal']!r}")
        if role not in ("child", "minimized", "maximized"):
            expect(state["normal"] == desk.normal[role], f"{role}: normal {state['normal']!r}")
    expect(desk.windows["popup"][1] == desk.windows["owner"][0], "the popup has its owner")
    return len(states)


def checkprocesses(desk, lines):
    ours = [fields(line) for line in lines if line.startswith(b"process %08x : " % desk.pid)]
    expect(len(ours) == 1, f"statedesk's process line: {ours}")
    ours = ours[0]
    expect(widetext(ours["exe"]).lower() == "statedesk.exe", f"exe {ours['exe']!r}")
    expect(widetext(ours["image"]).lower().endswith("\\statedesk.exe"), f"image {ours['image']!r}")
    expect(ours["bits"] == b"32" and int(ours["threads"], 16) >= 1, f"statedesk: {ours}")
    expect(re.fullmatch(rb"[0-9a-f]{8}", ours["session"]), f"session {ours['session']!r}")
    return len(lines)


def checksnapshot(lines):
    lines = [line.decode() for line in lines]
    expect(re.fullmatch(r"tool desksnap \d+\.\d+\.\d+", lines[0]), f"tool line {lines[0]!r}")
    match = re.fullmatch(r"time (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)", lines[1])
    expect(match, f"time line {lines[1]!r}")
    taken = datetime.datetime.strptime(match.group(1), "%Y-%m-%dT%H:%M:%SZ")
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
    expect(abs((now - taken).total_seconds()) < 300, f"time {taken} is not now ({now})")
    expect(re.fullmatch(r'computer ".+"', lines[2]), f"computer line {lines[2]!r}")
    expect(re.fullmatch(r"session [0-9a-f]{8}", lines[3]), f"session line {lines[3]!r}")
    expect(re.fullmatch(r"os \d+\.\d+\.\d+", lines[4]), f"os line {lines[4]!r}")
    expect(re.fullmatch(r"codepages ansi=\d+ oem=\d+", lines[5]), f"code pages {lines[5]!r}")
    # The private display of the checks is one screen of 1280 by 1024.
    expect(lines[6] == "screen 0,0,1280,1024", f"screen line {lines[6]!r}")
    monitors = lines[7:]
    expect(monitors and monitors[0].startswith("monitor 00 0,0,1280,1024 work=") and
           monitors[0].endswith(" primary=1"), f"monitor lines {monitors}")
    return taken


def checkjson(builddir, desk, report):
    """desksnap-view.exe json of the extended report gives each fact of the desktop."""
    out, err = view(builddir, "json", reports=[report])
    expect(err == "", f"desksnap-view json: {err[:300]}")
    document = json.loads(out)
    expect(document["problems"] == [], f"problems: {document['problems'][:3]}")
    windows, stack = {}, list(document["windows"])
    while stack:
        w = stack.pop()
        windows[w["handle"]] = w
        stack.extend(w["children"])
    flags = {  # visible, minimized, maximized, enabled
        "owner": (True, False, False, True), "popup": (True, False, False, True),
        "hidden": (False, False, False, True), "child": (False, False, False, True),
        "minimized": (True, True, False, True), "maximized": (True, False, True, True),
        "disabled": (True, False, False, False), "unicode": (True, False, False, True)}
    for role, (handle, owner) in desk.windows.items():
        w = windows.get(f"{handle:08x}")
        expect(w is not None, f"json: no window of {role}")
        got = tuple(w[f] for f in ("visible", "minimized", "maximized", "enabled"))
        expect(got == flags[role], f"json: {role}: visible, minimized, maximized, enabled {got}")
        expect(w["owner"] == (f"{owner:08x}" if owner else None), f"json: {role}: {w['owner']}")
        expect(w["process"] == "statedesk.exe", f"json: {role}: process {w['process']!r}")
        expect(w["class"]["plain_name"] == "DesksnapE2EStates", f"json: {role}: {w['class']}")
        want = "snow \u2603 \u0416" if role == "unicode" else role
        expect(w["unicode_title"] == want, f"json: {role}: {w['unicode_title']!r}")
        normal = w["normal_rect"]
        expect(normal is not None, f"json: {role}: no restored rectangle")
        if role not in ("child", "minimized", "maximized"):
            got = b"%d,%d,%d,%d" % (normal["left"], normal["top"], normal["right"],
                                    normal["bottom"])
            expect(got == desk.normal[role], f"json: {role}: restored rectangle {normal}")
    owner, popup = (f"{desk.windows[r][0]:08x}" for r in ("owner", "popup"))
    expect(windows[owner]["owned"] == [popup], f"json: owned {windows[owner]['owned']}")
    expect(windows[f"{desk.windows['unicode'][0]:08x}"]["title"] != "snow \u2603 \u0416",
           "json: the ANSI title keeps what GetWindowTextA gave")
    users = {a["index"]: a["name"].encode() for a in document["user_atoms"]}
    for value, name in desk.atoms.items():
        expect(users.get(value) == name, f"json: user atom {value:04x}: {users.get(value)!r}")
    ours = [p for p in document["processes"] if p["pid"] == desk.pid]
    expect(len(ours) == 1 and ours[0]["name"].lower() == "statedesk.exe" and
           ours[0]["bits"] == 32 and ours[0]["image"].lower().endswith("\\statedesk.exe"),
           f"json: statedesk's process {ours}")
    snap = document["snapshot"]
    expect(snap["tool"] == "desksnap" and re.fullmatch(r"\d+\.\d+\.\d+", snap["version"]),
           f"json: tool {snap['tool']!r} {snap['version']!r}")
    expect(snap["time"].encode() in report and isinstance(snap["codepage"], int) and
           isinstance(snap["oem_codepage"], int), f"json: snapshot {snap}")
    screen = {"left": 0, "top": 0, "right": 1280, "bottom": 1024}
    expect(snap["screen"] == screen and snap["monitors"][0]["rect"] == screen and
           snap["monitors"][0]["primary"] is True, f"json: screen {snap['screen']}")
    return len(windows)


def shownclass(cls):
    """The class as every output names it: its name, else GetClassNameW's, else its plain name
    (the number of an integer atom), else the four hex digits of its atom."""
    for name in ("name", "unicode_name", "plain_name"):
        if cls[name] is not None:
            return cls[name]
    return "?" if cls["atom"] is None else f"#{cls['atom']:04x}"


def checkfacts(builddir, desk, report, plain):
    """desksnap-view.exe find, tree and json tell the same facts: find matches the Unicode
    title and every name of the class, tree names each class as json does, and a filter that
    needs a section that the plain report lacks says so."""
    out, _ = view(builddir, "json", reports=[report])
    windows, stack = {}, list(json.loads(out)["windows"])
    while stack:
        w = stack.pop()
        windows[w["handle"]] = w
        stack.extend(w["children"])
    unicode = f"{desk.windows['unicode'][0]:08x}"
    for title in ("\u2603", "\u0416"):
        out, _ = view(builddir, "find", "--title", title, reports=[report])
        found = [line.split(" ")[0] for line in out.decode("utf-8").splitlines()]
        expect(found == [unicode], f"find --title {title!r}: {found}")
    out, _ = view(builddir, "find", "--title", "snow \u2603 \u0416", reports=[report])
    expect(out.decode("utf-8").split(" ")[0] == unicode, f"find of the whole title: {out!r}")
    cls = windows[unicode]["class"]
    names = {cls[n] for n in ("name", "unicode_name", "plain_name", "common_name")} - {None}
    expect(names, f"json names no class of the Unicode window: {cls}")
    for name in names:
        out, _ = view(builddir, "find", "--regex", "--class", "^" + re.escape(name) + "$",
                      reports=[report])
        found = [line.split(" ")[0] for line in out.decode("utf-8").splitlines()]
        expect(unicode in found, f"find --class {name!r}: {found}")
    out, _ = view(builddir, "tree", reports=[report])
    lines = [line.strip() for line in out.decode("utf-8").splitlines()]
    expect(len(lines) == len(windows), f"tree: {len(lines)} lines of {len(windows)} windows")
    for line in lines:
        handle = line.split(" ")[0]
        want = f"{handle} {shownclass(windows[handle]['class'])} "
        expect(line.startswith(want), f"tree names the class otherwise than json: {line!r}, "
                                      f"json {windows[handle]['class']}")
    _, err = view(builddir, "find", "--process", "statedesk", reports=[plain], code=2)
    expect("no processes section" in err, f"find --process of a plain report: {err!r}")
    return len(names)


def checkextended(builddir):
    helper = Helper(program(builddir, "statedesk"))
    try:
        helper.wait_ready()
        plaincode, plain, _ = run(builddir)
        code, report, err = run(builddir, "--extended")
    finally:
        helper.finish()
    desk = Desk(helper.output())
    expect(plaincode == 0 and code == 0, f"exit codes {plaincode} and {code}")
    expect(err == b"", f"--extended wrote to standard error: {err[:200]!r}")
    starttime, body = started(report)
    before, found = newsections(body, NEW_SECTIONS)
    expect(b"time " + starttime in found["snapshot"],
           f"the start line's time {starttime!r} is not the snapshot's")
    # The plain report: its three sections and nothing more, the same as the extended one's.
    tree, local, glob = sections(plain)
    expect(all(header(name) not in plain for name in NEW_SECTIONS) and END not in plain,
           "the plain report has sections of the extended one")
    expect(masked(before) == masked(plain), "the extended report does not begin with the plain one")
    windows = checkwindows(desk, found["windows"])
    handles = set(int(h, 16) for h in re.findall(rb"^ *win\d+  wnd([0-9a-f]{8}) : tid", tree, re.M))
    expect(len(handles) == windows, f"{windows} window lines for {len(handles)} windows of the tree")
    users = {}
    for line in found["user atoms"]:
        match = re.fullmatch(rb"useratom ([0-9a-f]{4}) : (.*)", line)
        expect(match and int(match.group(1), 16) >= 0xC000, f"not a user atom line: {line!r}")
        users[int(match.group(1), 16)] = match.group(2)
    for value, name in desk.atoms.items():
        expect(users.get(value) == name, f"user atom {value:04x}: {users.get(value)!r}")
    processes = checkprocesses(desk, found["processes"])
    checksnapshot(found["snapshot"])
    read = checkjson(builddir, desk, report)
    expect(read == windows, f"json: {read} windows of {windows}")
    names = checkfacts(builddir, desk, report, plain)
    return (f"{windows} windows, {len(users)} user atoms, {processes} processes, the plain "
            f"report as before, desksnap-view json of each fact, find by the Unicode title and "
            f"{names} class names, tree's classes as json's, find --process of a plain report")


def checkcommandline(builddir):
    code, out, err = run(builddir, "--help")
    expect(code == 0 and b"--extended" in out and b"--every" in out and
           b"local atoms" not in out, f"--help: exit {code}, {out[:200]!r}")
    code, out, err = run(builddir, "--version")
    expect(code == 0 and re.fullmatch(rb"desksnap \d+\.\d+\.\d+\n", out), f"--version: {out!r}")
    for wrong in (["--extnded"], ["--every"], ["--every", "0"], ["--count", "2"],
                  ["--atoms", "--extended"], ["extra"]):
        code, out, err = run(builddir, *wrong)
        expect(code == 2 and out == b"" and err.startswith(b"desksnap: ") and
               err.replace(b"\r\n", b"\n").endswith(b"; see --help\n"),
               f"{wrong}: exit {code}, {len(out)} bytes of report, {err[:200]!r}")
    code, out, err = run(builddir, "--atoms")
    expect(code == 0, f"--atoms: exit {code}")
    _, out = started(out)
    expect(out.startswith(b"\n\n------------------------local atoms:\n\n"),
           f"--atoms: {out[:100]!r}")
    expect(b"\nwin00  wnd" not in out and b"hw=" not in out, "--atoms wrote a window tree")
    expect(header(b"windows") not in out, "--atoms wrote the windows section")
    atoms = out[len(b"\n\n------------------------local atoms:\n\n"):]
    expect(atoms.find(header(b"global atoms")) >= 0, "--atoms has no global atoms")
    newsections(out, [b"user atoms", b"processes", b"snapshot"])
    code, out, err = run(builddir, "--atoms", "--every", "1", "--count", "3")
    expect(code == 0, f"--every: exit {code}")
    reports = out.split(END)
    expect(len(reports) == 4 and reports[3] == b"", f"--every 1 --count 3: {len(reports) - 1} "
           f"end lines, {reports[-1][-80:]!r} after the last")
    times = []
    for one in reports[:3]:
        _, one = started(one)
        expect(one.startswith(b"\n\n------------------------local atoms:\n\n"), "a report's start")
        _, found = newsections(one + END, [b"user atoms", b"processes", b"snapshot"])
        times.append(checksnapshot(found["snapshot"]))
    expect(times[0] < times[1] < times[2], f"the snapshot times of the series: {times}")
    code, out, _ = run(builddir, "--extended", "--every", "1", "--count", "2")
    expect(code == 0 and out.count(END) == 2 and out.count(header(b"windows")) == 2,
           f"--extended --every: exit {code}, {out.count(END)} end lines")
    return "--help, --version, 6 wrong command lines, --atoms, two series"


def check(builddir):
    print("   " + checkextended(builddir))
    print("   " + checkcommandline(builddir))


if __name__ == "__main__":
    main(check)
