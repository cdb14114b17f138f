"""desksnap-view.exe on real reports of desksnap.exe under Wine: the true tree equals the test
program's own parent links, the decoded rectangles and styles are what it created, a diff of two
snapshots around a change that it makes shows exactly that change, and the 5,000-window and
12-level desktops and the cut lines read without a problem, and reports of a desktop that
changes while it is read are read whole."""
import json
import os
import pty
import re
import subprocess
import tempfile
import time

from wineharness import Helper, expect, main, program, winpath

WS_CHILD, WS_VISIBLE, WS_OVERLAPPEDWINDOW = 0x40000000, 0x10000000, 0x00CF0000


def view(builddir, *args, reports=(), code=0):
    """Runs desksnap-view.exe with the reports (raw bytes, CRLF as desksnap wrote them) as
    files; gives (standard output, standard error)."""
    with tempfile.TemporaryDirectory(prefix="desksnap-view-") as folder:
        names = []
        for i, report in enumerate(reports):
            name = os.path.join(folder, f"report{i}.txt")
            with open(name, "wb") as f:
                f.write(report)
            names.append(winpath(name))
        exe = os.path.join(builddir, "desksnap-view.exe")
        result = subprocess.run(["wine", exe, *args, *names], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=600)
    err = result.stderr.replace(b"\r\n", b"\n").decode("utf-8", "replace")
    expect(result.returncode == code, f"desksnap-view {args}: exit {result.returncode}: {err}")
    return result.stdout.replace(b"\r\n", b"\n"), err


def snapshot(builddir, *arguments):
    """desksnap.exe's report as it wrote it, CRLF line ends and all."""
    result = subprocess.run(["wine", program(builddir, "desksnap"), *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600)
    expect(result.returncode == 0 and result.stdout, "desksnap.exe wrote no report")
    return result.stdout


def model(builddir, report):
    out, err = view(builddir, "json", reports=[report])
    doc = json.loads(out)
    expect(not err and doc["problems"] == [], f"problems: {err[:400]} {doc['problems'][:3]}")
    return doc


def windows(doc):
    """Every window of the JSON tree: handle -> (window, parent handle or None)."""
    found = {}
    stack = [(w, None) for w in doc["windows"]]
    while stack:
        w, parent = stack.pop()
        expect(w["handle"] not in found, f"window {w['handle']} twice in the tree")
        found[w["handle"]] = (w, parent)
        stack.extend((child, w["handle"]) for child in w["children"])
    return found


def made(output):
    """The "window <role> <handle> <...> <parent>" lines of a test program: role -> handles."""
    roles = {}
    for line in output.decode("latin-1").splitlines():
        parts = line.split()
        if parts and parts[0] == "window":
            roles[parts[1]] = (parts[2], parts[-1], parts)
    return roles


def checkwindowdesk(builddir):
    helper = Helper(program(builddir, "windowdesk"))
    try:
        helper.wait_ready()
        report = snapshot(builddir)
    finally:
        helper.finish()
    roles = made(helper.output())
    tree = windows(model(builddir, report))
    for role, (handle, parent, _) in roles.items():
        expect(handle in tree, f"windowdesk: {role} {handle} not in the tree")
        w, got = tree[handle]
        want = None if parent == "00000000" else parent
        expect(got == want and w["parent"] == want, f"windowdesk: {role} under {got}, not {want}")
    top = tree[roles["top"][0]][0]
    expect(top["window_rect"] == {"left": 10, "top": 10, "right": 210, "bottom": 110},
           f"windowdesk: top rectangle {top['window_rect']}")
    expect(top["style"] & WS_OVERLAPPEDWINDOW == WS_OVERLAPPEDWINDOW and
           top["styles"][0] == "WS_OVERLAPPEDWINDOW", f"windowdesk: top styles {top['styles']}")
    for role in ("child", "grand", "grand2", "great", "button", "static"):
        w, parent = tree[roles[role][0]]
        client = tree[parent][0]["client_rect"]
        rect = w["window_rect"]
        expect(rect == {"left": client["left"] + 10, "top": client["top"] + 10,
                        "right": client["left"] + 210, "bottom": client["top"] + 110},
               f"windowdesk: {role} rectangle {rect} in {client}")
        expect(w["style"] & (WS_CHILD | WS_VISIBLE) == WS_CHILD | WS_VISIBLE and
               w["styles"][:2] == ["WS_CHILD", "WS_VISIBLE"], f"windowdesk: {role} {w['styles']}")
    expect(tree[roles["button"][0]][0]["class"]["name"] == "Button", "windowdesk: Button class")
    expect(tree[roles["top"][0]][0]["class"] == {"atom": int(roles["top"][2][3], 16),
                                                 "name": "DesksnapE2EClass",
                                                 "unicode_name": None,
                                                 "plain_name": "DesksnapE2EClass",
                                                 "common_name": None,
                                                 "named_from": "global_atoms",
                                                 "placeholder": "-noclassinfo-"},
           f"windowdesk: class of the top {tree[roles['top'][0]][0]['class']}")
    out, _ = view(builddir, "tree", reports=[report])
    expect(out.count(b"\n") == len(tree), "windowdesk: tree lines")
    # desksnap.exe | desksnap-view tree
    piped = subprocess.run(["wine", os.path.join(builddir, "desksnap-view.exe"), "tree"],
                           input=report, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           timeout=120)
    expect(piped.returncode == 0 and piped.stdout.replace(b"\r\n", b"\n") == out,
           f"windowdesk: tree from standard input, exit {piped.returncode}")
    # A path that begins with "/" is a path, not a Windows-style option.
    with tempfile.TemporaryDirectory(prefix="desksnap-view-") as folder:
        name = os.path.join(folder, "report.txt")
        with open(name, "wb") as f:
            f.write(report)
        bypath = subprocess.run(["wine", os.path.join(builddir, "desksnap-view.exe"), "tree",
                                 name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120)
        expect(bypath.returncode == 0 and bypath.stdout.replace(b"\r\n", b"\n") == out,
               f"windowdesk: tree {name}: exit {bypath.returncode}: {bypath.stderr[:300]}")
        shown = console(builddir, "tree", name)
    # On a console the text shows as its characters, whatever the console's code page.
    for text in ("200\u00d7100", "'hostile%s%n%d100%\u00e9\u00ff'"):
        expect(text in shown, f"windowdesk: the console shows no {text!r}: {shown[:300]!r}")
    return f"{len(roles)} windows under their own parents; a path from /; the console's text"


def console(builddir, *args):
    """What Wine's console shows of desksnap-view.exe's output, its terminal controls and
    line wraps taken out: Wine gives a program whose output is a terminal a console."""
    master, slave = pty.openpty()
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    process = subprocess.Popen(["wine", os.path.join(builddir, "desksnap-view.exe"), *args],
                               stdin=slave, stdout=slave, stderr=slave, env=env)
    os.close(slave)
    data = b""
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # the terminal closed with the program
            break
        if not chunk:
            break
        data += chunk
    os.close(master)
    expect(process.wait(timeout=120) == 0, f"desksnap-view {args} on a console failed")
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", data).decode("utf-8", "replace")
    # The console moves the cursor over blanks and wraps lines at its width.
    return re.sub(r"[\r\n]", "", text).replace(" ", "")


def checkdiff(builddir):
    """A diff of two extended reports around the changes of changedesk.exe: exactly those."""
    helper = Helper(program(builddir, "changedesk"))
    try:
        helper.wait_ready()
        before = snapshot(builddir, "--extended")
        open(helper.go, "w").close()
        deadline = time.time() + 60
        while not os.path.exists(helper.ready + ".2"):
            expect(time.time() < deadline, "changedesk did not change in time")
            time.sleep(0.05)
        after = snapshot(builddir, "--extended")
        open(helper.go + ".2", "w").close()
    finally:
        helper.finish()
    output = helper.output().decode("latin-1")
    roles = made(helper.output())
    top, a, b, c, m, u, v, vc = (roles[r][0] for r in ("top", "a", "b", "c", "m", "u", "v", "vc"))
    upper = next(l.split()[1] for l in output.splitlines() if l.startswith("restacked "))
    old = windows(model(builddir, before))
    out, _ = view(builddir, "diff", "--json", reports=[before, after], code=1)
    document = json.loads(out)
    expect(document.get("schema") == 2, f"diff: schema {document.get('schema')}")
    got, fields, users = set(), {}, set()
    for change in document["changes"]:
        if change["what"] == "window" and change["mark"] == "~":
            # A window that changed is one change of all its fields.
            expect(change["handle"] not in fields, f"diff: {change['handle']} changed twice")
            fields[change["handle"]] = {f["field"]: (f["old"], f["new"]) for f in change["fields"]}
        elif change["what"] == "window":
            got.add((change["mark"], change["handle"], change["title"], change["parent"]))
        elif change["what"] == "property":
            got.add((change["mark"], change["handle"], change["name"],
                     change.get("value", change.get("old")), change.get("new")))
        elif change["what"] == "process":
            # Each snapshot is taken by a run of its own.
            expect(change["mark"] in "+-" and change["name"] == "desksnap.exe",
                   f"diff: a process changed that the program did not change: {change}")
        elif change.get("name", change.get("example", {}).get("name", "")).startswith("WineX11"):
            # Wine registers its X11 input method's class when a window comes up in its
            # normal size (the restore below): a change of the system's, not the program's.
            continue
        else:
            entry = ((change["mark"], "shape", change["shape"], change["count"]) if "shape" in
                     change else (change["mark"], change["index"], change["name"]))
            if change["what"] == "useratom":
                users.add(entry)
            else:
                got.add((change["what"], *entry))

    def moved(rect):
        x, y = (int(v) for v in rect.split(" ")[0].split(","))
        return f"{x + 20},{y + 30} " + rect.split(" ")[1]

    arect = old[a][0]["window_rect"]
    rect = f"{arect['left']},{arect['top']} 200\u00d7100"
    crect = old[a][0]["client_rect"]
    client = f"{crect['left']},{crect['top']} 200\u00d7100"
    # The move of a is one line of both rectangles; its children moved with it, unchanged.
    expect(fields.pop(top, None) == {"title": ("'changedesk before'", "'changedesk after'")},
           f"diff: the retitle of the top window: {fields.get(top)}")
    expect(fields.pop(a, None) == {"rectangle": (rect, moved(rect)),
                                   "client": (client, moved(client))},
           f"diff: the move of a: {fields.get(a)}")
    zorder = fields.pop(upper, {})
    expect(list(zorder) == ["z-order"] and int(zorder["z-order"][1]) > int(zorder["z-order"][0]),
           f"diff: the child put at the bottom: {zorder}")
    # The restore: the style loses WS_MINIMIZE, both rectangles change (and the window may
    # come up in the order of top-level windows), in one line. Wine gives a window minimized
    # as it was made the parked place as its restored rectangle, so that may change too.
    restored = fields.pop(m, {})
    expect({"style", "rectangle", "client", "minimized"} <= set(restored) <=
           {"style", "rectangle", "client", "minimized", "normal", "z-order"} and
           "WS_MINIMIZE" in restored["style"][0] and "WS_MINIMIZE" not in restored["style"][1] and
           restored["minimized"] == ("yes", "no"), f"diff: the restore: {restored}")
    # Only the Unicode title changed: its ANSI form is "unicode ?" before and after.
    expect(fields.pop(u, None) == {"unicode_title": ("'unicode \u2603'", "'unicode \u0416'")},
           f"diff: the Unicode title: {fields.get(u)}")
    # The hidden window loses WS_VISIBLE; its child, whose style stays, is hidden with it.
    hidden = fields.pop(v, {})
    expect({"style", "visible"} <= set(hidden) <= {"style", "visible", "z-order"} and
           "WS_VISIBLE" in hidden["style"][0] and "WS_VISIBLE" not in hidden["style"][1] and
           hidden["visible"] == ("yes", "no"), f"diff: the hidden window: {hidden}")
    expect(fields.pop(vc, None) == {"visible": ("yes", "no")},
           f"diff: the child of the hidden window: {fields.get(vc)}")
    windowlines = 7
    expect(not fields, f"diff: windows changed that the program did not change: {fields}")
    want = {
        ("~", top, "change.keep", "00000001", "00000005"),
        ("-", top, "change.gone", "00000002", None),
        ("+", top, "change.new", "00000007", None),
        ("-", b, "child b", top),
        ("+", c, "child c", top),
    }
    leak = 0
    for line in output.splitlines():
        parts = line.split()
        if parts[0] == "atom" and parts[3].startswith("desksnap.leak."):
            leak += 1
        elif parts[0] == "atom":
            want.add(("globalatom", "+" if parts[1] == "added" else "-", int(parts[2], 16),
                      parts[3]))
    # The leak's 40 atoms of one shape are one change.
    want.add(("globalatom", "+", "shape", "desksnap.leak.#", leak))
    expect(got == want, f"diff: unexpected {sorted(got - want, key=str)}, "
           f"missing {sorted(want - got, key=str)}")
    # Wine keeps registered names in the global table: the user table, when it changed,
    # changed alike.
    globals_ = {entry[1:] for entry in want if entry[0] == "globalatom"}
    expect(not users or users == globals_, f"diff: user atoms {sorted(users, key=str)}")
    text, _ = view(builddir, "diff", reports=[before, after], code=1)
    lines = [l for l in text.decode("utf-8").splitlines()
             if " WineX11" not in l and not l[2:].startswith(("process ", "useratom "))]
    expect(len(lines) == len(want) + windowlines and
           sum(l.startswith("~ wnd") and " property " not in l for l in lines) == windowlines and
           f"+ globalatom {leak} atoms desksnap.leak.# e.g. desksnap.leak.0000" in lines and
           f"~ wnd{u} unicode_title: 'unicode \u2603' -> 'unicode \u0416'" in lines,
           "diff: " + "\n".join(lines))
    view(builddir, "diff", reports=[before, before], code=0)
    # The leak shows as the largest group of names first.
    atoms, _ = view(builddir, "atoms", reports=[after])
    lines = atoms.decode("utf-8").splitlines()
    first = lines[lines.index(next(l for l in lines if l.startswith("global atoms:"))) + 1]
    # Named with decimal numbers: nobody's.
    expect(first.split() == ["40", "desksnap.leak.#", "e.g.", "desksnap.leak.0000", "creator",
                             "unknown"],
           f"atoms: the first group of the global atoms is {first!r}")
    return (f"{len(want) + windowlines} changes, exactly those made, one line per changed window, "
            "the Unicode title, the hidden window and its child, the leak as one line; "
            "the leak first in atoms")


def hostile(builddir, mode):
    helper = Helper(program(builddir, "hostiledesk"), mode)
    try:
        helper.wait_ready(120)
        report = snapshot(builddir)
    finally:
        helper.finish()
    made = {}
    for line in helper.output().decode("latin-1").splitlines():
        parts = line.split()
        if parts[0] == "window":
            made[parts[1]] = None if parts[2] == "00000000" else parts[2]
    tree = windows(model(builddir, report))
    wrong = [h for h, parent in made.items() if h not in tree or tree[h][1] != parent]
    expect(not wrong, f"{mode}: {len(wrong)} windows not under their parents, e.g. {wrong[:3]}")
    return len(made), len(report)


def checkhostile(builddir):
    many, _ = hostile(builddir, "many")
    deep, size = hostile(builddir, "deep")
    with tempfile.TemporaryDirectory(prefix="desksnap-e2e-") as folder:
        result = subprocess.run(["wine", program(builddir, "cutdesk"),
                                 winpath(os.path.join(folder, "facts"))],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    doc = model(builddir, result.stdout)
    cut = [p for w in windows(doc).values() for p in w[0]["properties"] if p.get("cut")]
    expect(len(cut) == 5, f"cut: {len(cut)} properties marked cut, expected 5")
    return f"{many} and {deep} windows under their parents ({size} bytes), 5 cut properties"


def checkchurn(builddir):
    """Reports of a desktop that changes while desksnap.exe reads it: read whole, every window
    once, whatever the problems."""
    helper = Helper(program(builddir, "churndesk"))
    problems = windowcount = 0
    try:
        helper.wait_ready()
        for _ in range(5):
            out, _ = view(builddir, "json", reports=[snapshot(builddir)])
            doc = json.loads(out)
            windowcount += len(windows(doc))
            problems += len(doc["problems"])
    finally:
        helper.finish()
    return f"5 reports, {windowcount} windows, {problems} problems"


def check(builddir):
    for name, part in (("windowdesk", checkwindowdesk), ("diff", checkdiff),
                       ("hostile", checkhostile), ("churn", checkchurn)):
        started = time.time()
        what = part(builddir)
        print(f"   {name}: {what}; {time.time() - started:.1f}s")


if __name__ == "__main__":
    main(check)
