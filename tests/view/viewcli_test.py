"""desksnap-view's command line: exit codes, messages on standard error, standard input, output
that cannot be written.

    python3 tests/view/viewcli_test.py <desksnap-view> <fixtures folder> <version> <failclose>

<failclose> is tests/view/failclose.c built as a module, which makes the close of a chosen
file fail.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

VIEW, FIXTURES, VERSION, FAILCLOSE = sys.argv[1:5]
REPORT = os.path.join(FIXTURES, "windowdesk.report")
failures = []
NEWLINE = b"\n"


def run(*args, stdin=b"", cwd=None):
    result = subprocess.run([VIEW, *args], input=stdin, capture_output=True, timeout=60, cwd=cwd)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def runto(stdout, *args):
    """Exit code and standard error of a run whose standard output is `stdout`."""
    result = subprocess.run([VIEW, *args], stdout=stdout, stderr=subprocess.PIPE, timeout=60)
    return result.returncode, result.stderr.decode("utf-8")


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


def differences(got, want, where=""):
    """Where `got` differs from `want` in value or JSON kind (a number is no string, null no
    number, a count no true or false); an object of `want` names only the members it checks."""
    if type(got) is not type(want):
        return [f"{where or '.'}: {got!r}, expected {want!r}"]
    if isinstance(want, dict):
        return [d for key in want for d in (differences(got[key], want[key], f"{where}.{key}")
                                            if key in got else [f"{where}.{key}: missing"])]
    if isinstance(want, list) and len(got) == len(want):
        return [d for i, (g, w) in enumerate(zip(got, want))
                for d in differences(g, w, f"{where}[{i}]")]
    return [] if got == want else [f"{where or '.'}: {got!r}, expected {want!r}"]


# A report of every value form: a window with both records (the class record of a 64-bit
# writer), its extra bytes, a class named by atom and name, a module and a property of each
# kind; a child whose records failed; a grandchild listed twice; a stray line; both atom tables.
KINDS = "\n".join([
    "win00  wnd00010020 : tid=00000024 pid=00000020 'top'",
    "hw=00010020: pid=00000020 tid=00000024",
    "wi:  0000003c fffffffb 00000014 000001e8 0000015e 00000002 00000023 000001e4 0000015a "
    "16cf0000 00000310 00000001 00000007 00000009 0501c02a",
    "wc:  00000050 0000004b 00401a10 00007ff1 0000000c 00000014 00400000 00007ff2 00010013 "
    "00007ff3 00010015 00007ff4 00000011 00007ff5 00423010 00007ff6 00423020 00007ff7 "
    "00010017 00007ff8",
    "wnd extra=0004  00 00 00 00",
    "cls extra=0002  05 06",
    "win00  wnd00010020 : class c02a: c02b: 'Named'",
    "win00  wnd00010020 : module 'C:\\app.exe'",
    "properties of wnd00010020 {",
    "   property00 'n'=0000002a",
    "   property01 0000c02b=L'wide'",
    "   property02 'narrow'='text'",
    "   property03 'bytes'=00401000: \"ab\",01",
    "}",
    "children of wnd00010020 {",
    "   win00  wnd00010022 : tid=00000026 pid=00000020 -",
    "hw=00010022: pid=00000020 tid=00000026",
    "ERROR: GetWindowInfo(wnd00010022) - UNKNOWNERROR: 0x0000057f",
    "   win00  wnd00010022 : class -nowindowinfo-",
    "   win00  wnd00010022 : module -nomoduleinfo-",
    "   - no properties found",
    "   children of wnd00010022 {",
    "      win00  wnd00010024 : tid=00000028 pid=00000030 'grand'",
    "hw=00010024: pid=00000030 tid=00000028",
    "      win00  wnd00010024 : class -noclassinfo-",
    "      win00  wnd00010024 : module -nomoduleinfo-",
    "      - no properties found",
    "   }",
    "   win01  wnd00010024 : tid=00000028 pid=00000030 'grand'",
    "hw=00010024: pid=00000030 tid=00000028",
    "   win01  wnd00010024 : class -noclassinfo-",
    "   win01  wnd00010024 : module -nomoduleinfo-",
    "   - no properties found",
    "}",
    "stray",
    "", "", "------------------------local atoms:", "",
    "atom c000 : local.one",
    "atom 0007 : seven",
    "", "", "------------------------global atoms:", "",
    "globalatom c02a : Named",
    "globalatom c02b : wideprop",
    "globalatom c02c : leak.0001",
    "globalatom c02d : leak.0002",
]).encode() + b"\n"
NOWINDOWINFO = {key: None for key in ("window_rect", "client_rect", "style", "ex_style",
                                      "window_info", "class_info", "wnd_extra", "cls_extra")}
WANT_JSON = {
    "windows": [{
        "handle": "00010020", "pid": 0x20, "tid": 0x24, "title": "top",
        "class": {"atom": 0xc02a, "name": "Named", "named_from": "class_info",
                  "name_atom": 0xc02b},
        "module": "C:\\app.exe",
        "window_rect": {"left": -5, "top": 0x14, "right": 0x1e8, "bottom": 0x15e},
        "client_rect": {"left": 2, "top": 0x23, "right": 0x1e4, "bottom": 0x15a},
        "style": 0x16cf0000, "ex_style": 0x310,
        "styles": ["WS_OVERLAPPEDWINDOW", "WS_VISIBLE", "WS_CLIPSIBLINGS", "WS_CLIPCHILDREN"],
        "ex_styles": ["WS_EX_OVERLAPPEDWINDOW", "WS_EX_ACCEPTFILES"],
        "window_info": {"size": 0x3c, "status": 1, "border_x": 7, "border_y": 9,
                        "atom": 0xc02a, "creator_version": 0x0501},
        "class_info": {"size": 0x50, "style": 0x4b, "wndproc": 0x7ff100401a10,
                       "cls_extra": 0xc, "wnd_extra": 0x14, "instance": 0x7ff200400000,
                       "icon": 0x7ff300010013, "cursor": 0x7ff400010015,
                       "brush": 0x7ff500000011, "menu_name": 0x7ff600423010,
                       "class_name": 0x7ff700423020, "small_icon": 0x7ff800010017},
        "wnd_extra": {"size": 4, "bytes": "00000000"},
        "cls_extra": {"size": 2, "bytes": "0506"},
        "properties": [
            {"name": "n", "name_kind": "text", "value": "0000002a", "kind": "number"},
            {"name": "0000c02b", "name_kind": "atom", "value": "L'wide'", "kind": "wide"},
            {"name": "narrow", "name_kind": "text", "value": "'text'", "kind": "narrow"},
            {"name": "bytes", "name_kind": "text", "value": '00401000: "ab",01',
             "kind": "bytes"}],
        "errors": [], "parent": None, "depth": 0, "listings": 1, "line": 1,
        "children": [{
            "handle": "00010022", "pid": 0x20, "tid": 0x26, "title": None,
            "class": {"atom": None, "name": None, "named_from": None,
                      "placeholder": "-nowindowinfo-"},
            "module": None, **NOWINDOWINFO, "styles": [], "ex_styles": [], "properties": [],
            "errors": ["ERROR: GetWindowInfo(wnd00010022) - UNKNOWNERROR: 0x0000057f"],
            "parent": "00010020", "depth": 1, "listings": 1, "line": 16,
            "children": [{
                "handle": "00010024", "pid": 0x30, "tid": 0x28, "title": "grand",
                **NOWINDOWINFO, "parent": "00010022", "depth": 2, "listings": 2, "line": 23,
                "children": []}]}]}],
    "local_atoms": [{"index": 0xc000, "name": "local.one"}, {"index": 7, "name": "seven"}],
    "global_atoms": [{"index": 0xc02a, "name": "Named"}, {"index": 0xc02b, "name": "wideprop"},
                     {"index": 0xc02c, "name": "leak.0001"},
                     {"index": 0xc02d, "name": "leak.0002"}],
    "errors": [],
    "problems": [{"line": 35, "text": 'not a line of a report: "stray"'}],
    "window_count": 3,
    "lines": 49,
}
# The atoms of KINDS with who uses them: the window's class atom and the property it names by
# atom; no processes section, so no program names.
BY_TOP = {"window": "00010020", "pid": 0x20, "process": None}
WANT_ATOMS_JSON = {
    "tables": {
        "local": {"string_atoms": 1, "used_percent": 100 / 16384,
                  "groups": [{"shape": "local.one", "count": 1, "example": "local.one"},
                             {"shape": "seven", "count": 1, "example": "seven"}]},
        "global": {"string_atoms": 4, "used_percent": 400 / 16384,
                   "groups": [{"shape": "leak.#", "count": 2, "example": "leak.0001"},
                              {"shape": "Named", "count": 1, "example": "Named"},
                              {"shape": "wideprop", "count": 1, "example": "wideprop"}]},
    },
    "atoms": [
        {"table": "local", "index": 0xc000, "name": "local.one", "shape": "local.one",
         "used_by": []},
        {"table": "local", "index": 7, "name": "seven", "shape": "seven", "used_by": []},
        {"table": "global", "index": 0xc02a, "name": "Named", "shape": "Named",
         "used_by": [{"how": "class", **BY_TOP}]},
        {"table": "global", "index": 0xc02b, "name": "wideprop", "shape": "wideprop",
         "used_by": [{"how": "property", **BY_TOP}]},
        {"table": "global", "index": 0xc02c, "name": "leak.0001", "shape": "leak.#",
         "used_by": []},
        {"table": "global", "index": 0xc02d, "name": "leak.0002", "shape": "leak.#",
         "used_by": []},
    ],
}


with open(REPORT, "rb") as f:
    report = f.read()
with tempfile.TemporaryDirectory() as folder:
    def file(name, content):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    empty = file("empty", b"")
    garbage = file("garbage", b"\x00\xff random\n")
    lines = report.split(b"\n")
    stray = file("stray", b"\n".join(lines[:4] + [b"stray text"] + lines[4:]))
    changed = file("changed", report.replace(b"'child one'", b"'child two'"))
    missing = os.path.join(folder, "missing")

    code, out, err = run("tree", REPORT)
    expect("tree", (code, err, out.count("\n")), (0, "", 16))
    expect("tree from standard input", run("tree", "-", stdin=report), (0, out, ""))
    expect("tree from standard input, no argument", run("tree", stdin=report), (0, out, ""))
    # The members added since stand each on a line of their own in a plain report's JSON.
    added = re.compile(r' *"(schema|display_title|user_atoms|processes|snapshot|owner|owned|process|visible|minimized|'
                       r'maximized|enabled|unicode_title|title_cut|gone|normal_rect|unicode_name|plain_name|'
                       r'common_name)": [^\n]*,\n')
    code, out, err = run("json", REPORT)
    with open(os.path.join(FIXTURES, "windowdesk.json"), encoding="utf-8") as f:
        expect("json, byte for byte the document written before, but for the added members",
               (code, added.sub("", out), err), (0, f.read(), ""))
    expect("a missing file", run("json", missing),
           (2, "", f"desksnap-view: {missing}: No such file or directory\n"))
    expect("an empty file", run("json", empty), (2, "", f"desksnap-view: {empty}: empty report\n"))
    code, out, err = run("json", garbage)
    expect("no report", (code, out, err.splitlines()[-1]),
           (2, "", f"desksnap-view: {garbage}: not a report of desksnap"))
    code, out, err = run("tree", stray)
    expect("a line out of place", (code, err),
           (0, f'desksnap-view: {stray}:5: not a line of a report: "stray text"\n'))
    expect("diff of the same", run("diff", REPORT, REPORT), (0, "", ""))
    expect("diff of a change", run("diff", REPORT, changed),
           (1, "~ wnd00020046 title: 'child one' -> 'child two'\n", ""))
    expect("diff of a missing file", run("diff", REPORT, missing)[0], 2)
    # The same snapshot saved as UTF-8 with a byte-order mark: each report in its own code page.
    copy = file("copy", b"\xef\xbb\xbf" + report.decode("cp1252").encode("utf-8"))
    expect("diff of a report and its UTF-8 copy", run("diff", REPORT, copy), (0, "", ""))
    expect("diff of a UTF-8 copy and its report", run("diff", copy, REPORT), (0, "", ""))
    expect("version", run("--version")[:2], (0, f"desksnap-view {VERSION}\n"))
    expect("no subcommand", run()[0], 2)
    expect("an unknown subcommand", run("frobnicate", REPORT),
           (2, "", "desksnap-view: unknown subcommand 'frobnicate'; the subcommands are tree, "
                   "json, diff, atoms, html, find, trend\n"))
    expect("an unknown code page", run("--codepage", "ebcdic", "tree", REPORT)[0], 2)
    expect("an OEM code page is no ANSI one", run("--codepage", "437", "tree", REPORT)[0], 2)
    expect("a code page of the list", run("--codepage", "932", "tree", REPORT)[:1], (0,))
    # --codepage reads every fact again in that code page: 0xc6 is \u00c6 in the report's own
    # 1252, \u0416 in 1251, for find and json alike.
    with open(os.path.join(FIXTURES, "extended.report"), "rb") as f:
        cyrillic = file("cyrillic", f.read().replace(b"'child'", b"'\xc6'"))
    for page, letter in (("1252", "\u00c6"), ("1251", "\u0416")):
        code, out, _ = run("--codepage", page, "find", cyrillic, "--title", letter, "--json")
        found = {w["handle"]: w["title"] for w in json.loads(out)}
        expect(f"find --title of the ANSI title in {page}", (code, found.get("00010022")),
               (0, letter))
        code, out, _ = run("--codepage", page, "json", cyrillic)
        top = json.loads(out)["windows"][0]
        expect(f"json of the ANSI title in {page}", (code, top["children"][0]["title"]),
               (0, letter))
    for name in ("CP932", "Windows-1252", "UTF-8", "ISO-8859-1", "latin1"):
        expect(f"the code page name {name}", run("--codepage", name, "tree", REPORT)[:1], (0,))
    expect("help", run("--help")[0], 0)

    # Every command writes through one checked writer: a full disk is a message and exit 2,
    # never a silent success. A reader of the pipe that has gone ends the output quietly, with
    # the exit code of what was found (diff: a difference).
    writers = [("tree",), ("json",), ("atoms",), ("atoms", "--json"), ("html",),
               ("diff", REPORT), ("diff", "--json", REPORT), ("find", "--title", "child"),
               ("find", "--json", "--title", "child"), ("trend",), ("trend", "--json"),
               ("trend", "--html")]
    for command in writers:
        what = " ".join(command)
        args = [*command, changed] if command[0] == "diff" else [*command, REPORT]
        with open("/dev/full", "wb") as full:
            expect(f"{what} to a full disk", runto(full, *args),
                   (2, "desksnap-view: standard output: No space left on device\n"))
        reader, writer = os.pipe()
        os.close(reader)
        try:
            expect(f"{what} to a closed pipe", runto(writer, *args),
                   (1 if command[0] == "diff" else 0, ""))
        finally:
            os.close(writer)
    # diff of the same snapshot as text writes nothing, so nothing can fail.
    with open("/dev/full", "wb") as full:
        expect("diff of the same to a full disk", runto(full, "diff", REPORT, REPORT), (0, ""))
        expect("html -o to a full disk", runto(full, "html", "-o", "/dev/full", REPORT),
               (2, "desksnap-view: /dev/full: No space left on device\n"))

    # html -o writes the page byte for byte as it goes to standard output.
    page = subprocess.run([VIEW, "html", REPORT], capture_output=True, timeout=60).stdout
    written = os.path.join(folder, "page.html")
    expect("html -o", run("html", "-o", written, REPORT), (0, "", ""))
    with open(written, "rb") as f:
        expect("html -o writes the page of standard output", f.read() == page, True)
    # -o - is standard output, as no -o is: no file named "-" in the working folder.
    here = os.path.join(folder, "here")
    os.mkdir(here)
    expect("html -o -", run("html", "-o", "-", REPORT, cwd=here), (0, page.decode("utf-8"), ""))
    expect("trend -o -", run("trend", "-o", "-", REPORT, cwd=here),
           (0, run("trend", REPORT)[1], ""))
    expect("-o - writes no file", os.listdir(here), [])
    unwritable = os.path.join(missing, "page.html")
    code, out, err = run("html", "-o", unwritable, REPORT)
    expect("html -o into a missing folder", (code, out, err),
           (2, "", f"desksnap-view: {unwritable}: No such file or directory\n"))
    code, out, err = run("html", "-o", folder, REPORT)
    expect("html -o to a folder", (code, out, err),
           (2, "", f"desksnap-view: {folder}: is a directory\n"))
    # Every write went well but the close failed, as a network disk tells a full disk only
    # then: the output is not there, which is a message and exit 2. A small output (the trend)
    # is still in the buffer at the close; of a large one (the page) only the last piece.
    closing = os.path.join(folder, "closing.out")
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    for command in ("trend", "html"):
        for failing, want in ((closing, (2, f"desksnap-view: {closing}: Input/output error\n")),
                              (written, (0, ""))):
            result = subprocess.run(
                [VIEW, command, "-o", closing, REPORT], capture_output=True, timeout=60,
                env=dict(os.environ, LD_PRELOAD=FAILCLOSE, DESKSNAP_FAIL_CLOSE=failing,
                         ASAN_OPTIONS=asan))
            expect(f"{command} -o, {'its' if failing == closing else 'another'} close failing",
                   (result.returncode, result.stderr.decode("utf-8")), want)
            # A failed output leaves no file, under its name or another.
            expect(f"{command} -o, {'its' if failing == closing else 'another'} close failing: "
                   "the files", sorted(n for n in os.listdir(folder) if n.startswith("closing")),
                   [] if failing == closing else ["closing.out"])
            if os.path.exists(closing):
                os.remove(closing)
    # A read-only file, as a user who may not write it: root may write any file, so root runs
    # the program as nobody, where nobody may run it.
    readonly = file("readonly.html", b"before")
    os.chmod(readonly, 0o444)
    os.chmod(folder, 0o755)
    readable = file("readable.report", report)
    user = {"user": 65534} if os.geteuid() == 0 else {}
    try:
        runnable = subprocess.run([VIEW, "--version"], capture_output=True, timeout=60,
                                  **user).returncode == 0
    except OSError:
        runnable = False
    if runnable:
        result = subprocess.run([VIEW, "html", "-o", readonly, readable], capture_output=True,
                                timeout=60, **user)
        expect("html -o to a read-only file", (result.returncode, result.stdout, result.stderr),
               (2, b"", f"desksnap-view: {readonly}: Permission denied\n".encode()))
        with open(readonly, "rb") as f:
            expect("a read-only file stays as it was", f.read(), b"before")

    # Input that is no report is one line on standard error, whatever its size.
    with open(VIEW, "rb") as f:
        program = f.read()
    noreports = {"a program file": file("program", program),
                 "random bytes": file("random", os.urandom(1 << 20)),
                 "a text of other lines": file("text", b"".join(
                     b"line %d of something else\n" % i for i in range(100000)) + report)}
    for what, path in noreports.items():
        for command in ("tree", "json", "find"):
            expect(f"{command} of {what}", run(command, path),
                   (2, "", f"desksnap-view: {path}: not a report of desksnap\n"))
    expect("diff of a program file", run("diff", REPORT, noreports["a program file"]),
           (2, "", f"desksnap-view: {noreports['a program file']}: not a report of desksnap\n"))

    # At most 20 problems on standard error, then their count; all of them in the JSON.
    many = file("many", b"\n".join(lines[:4] + [b"stray %d" % i for i in range(30)] + lines[4:]))
    code, out, err = run("json", many)
    told = err.splitlines()
    expect("problems told", (code, len(told), told[-1]),
           (0, 21, f"desksnap-view: {many}: 10 more problems (the JSON lists all 30)"))
    expect("problems in the JSON", len(json.loads(out)["problems"]), 30)

    # A series: `desksnap >> log` three times. The last report unless --index says otherwise.
    titles = [b"first", b"second", b"third"]
    series = file("series", b"".join(report.replace(b"'child one'", b"'child %s'" % t)
                                     for t in titles))
    code, out, err = run("tree", series)
    expect("tree of a series", (code, "'child third'" in out, err),
           (0, True, f"desksnap-view: {series}: a series of 3 reports; reading report 3 "
                     "(the last)\n"))
    for index, title in (("1", "first"), ("2", "second"), ("-1", "third"), ("-3", "first")):
        code, out, err = run("tree", "--index", index, series)
        expect(f"tree --index {index}", (code, f"'child {title}'" in out), (0, True))
    for index in ("4", "-4"):
        expect(f"tree --index {index}", run("tree", "--index", index, series),
               (2, "", f"desksnap-view: {series}: no report {index} in a series of 3 reports\n"))
    expect("tree --index 0", run("tree", "--index", "0", series)[0], 2)
    code, out, err = run("atoms", series)
    single = run("atoms", REPORT)[1]
    expect("atoms of a series counts the last report only", (code, out), (0, single))
    code, out, err = run("diff", REPORT, series)
    expect("diff takes the last report of a series",
           (code, out), (1, "~ wnd00020046 title: 'child one' -> 'child third'\n"))
    code, out, err = run("json", "--index", "2", "-", stdin=open(series, "rb").read())
    expect("json --index of standard input", (code, json.loads(out)["windows"][0]["children"][0]
                                              ["title"]), (0, "child second"))

    # Cuts are named as cuts.
    # Cut inside a window that the report lists again: no blame on the desktop.
    head = report[:report.index(b"      win01  wnd00010058 : class")]
    cut = file("cut", head)
    expect("a report cut inside the window tree", run("tree", cut)[::2],
           (0, f"desksnap-view: {cut}:{head.count(NEWLINE)}: the report is cut inside the "
               "window tree, before its atoms\n"))
    noend = file("noend", report.rstrip(b"\n")[:-3])
    code, out, err = run("atoms", noend)
    expect("a report whose last line has no line end", (code, err.endswith(
        "the report is cut: its last line has no line end\n")), (0, True))

    # Reports as Windows shells save them: UTF-16 or UTF-8 with a byte-order mark.
    plain = run("json", REPORT)[1]
    text = report.decode("cp1252")
    for what, content in (("UTF-16LE", b"\xff\xfe" + text.encode("utf-16-le")),
                          ("UTF-16BE", b"\xfe\xff" + text.encode("utf-16-be")),
                          ("UTF-8", b"\xef\xbb\xbf" + text.encode("utf-8"))):
        expect(f"json of {what} with a mark", run("json", file(what, content)), (0, plain, ""))

    # A series whose writer was killed: each report begins with a start line, the cut one is
    # read apart from the next and named on standard error.
    extended = open(os.path.join(FIXTURES, "statedesk-extended.report"), "rb").read()
    start = b"desksnap report 2 2027-01-04T14:0%d:00Z\r\n"
    whole = run("tree", file("whole", start % 1 + extended))[1]
    for where, marker, into in (("in its window tree", b"hw=00010092", 5),
                                ("in its atoms", b"globalatom c005", 7)):
        cut = extended[:extended.index(marker) + into]
        killed = file("killed", start % 0 + cut + start % 1 + extended)
        for args in ((), ("--index", "2")):
            code, out, err = run("tree", *args, killed)
            expect(f"a series cut {where}, tree {' '.join(args)}", (code, out, err),
                   (0, whole, f"desksnap-view: {killed}: a series of 2 reports; reading report 2 "
                              "(the last)\n"
                              f"desksnap-view: {killed}: report 1 of 2 is cut: its writer stopped "
                              "before its end; it is read apart from the next one\n"))
    # Two files joined, each with its mark: the second's windows.
    joined = file("joined", b"\xef\xbb\xbf" + report.decode("cp1252").encode("utf-8") +
                  b"\xff\xfe" + report.decode("cp1252").encode("utf-16-le"))
    code, out, err = run("tree", "--index", "2", joined)
    expect("tree --index 2 of two joined files", (code, out), (0, run("tree", REPORT)[1]))

    # PowerShell 5.1's `>`: decoded with the console's code page, saved as UTF-16. The
    # snapshot names the code page; a plain report needs --console-codepage.
    shell = file("shell", b"\xff\xfe" + extended.decode("cp437").encode("utf-16-le"))
    expect("a report saved by PowerShell", run("tree", shell),
           (0, run("tree", file("alone", extended))[1], ""))
    oem = file("oem", b"\xff\xfe" + report.decode("cp850").encode("utf-16-le"))
    expect("a plain report saved by PowerShell, with --console-codepage",
           run("--console-codepage", "850", "json", oem), (0, plain, ""))
    expect("an unknown console code page", run("--console-codepage", "70000", "tree", oem)[0], 2)
    lost = file("lost", b"\xff\xfe" + extended.decode("cp437").replace(
        "disabled", "dis\ufffdbled", 1).encode("utf-16-le"))
    code, out, err = run("json", lost)
    expect("characters that do not map back", (code, '"dis?bled"' in out, err),
           (0, True, f"desksnap-view: {lost}: the shell that saved the report changed 1 "
                     "character that code page 437 cannot give back; it reads as '?'; "
                     "desksnap.exe -o FILE writes the report's own bytes\n"))
    # Its pipe to a program passes ASCII only; the Unicode titles of the 7-bit extended sections
    # tell what was lost.
    head, rest = extended.split(b"------------------------processes:")
    sevenbit = head + b"------------------------processes:" + rest.decode("utf-8").encode(
        "ascii", "backslashreplace").replace(b"\\x", b"\\u00")
    piped = file("piped", bytes(c if c < 0x80 else 0x3f for c in sevenbit))
    code, out, err = run("tree", piped)
    expect("a report through an ASCII pipe", (code, err),
           (0, f"desksnap-view: {piped}: the shell changed the text: 1 window title has '?' "
               "for letters of code page 1252 that its Unicode title holds (a pipe that passes "
               "ASCII only); desksnap.exe -o FILE writes the report's own bytes\n"))
    expect("the 7-bit report as written", run("tree", file("sevenbit", sevenbit))[::2], (0, ""))

    # find: filters that combine with AND, one line each in the tree's form, exit 0 or 1.
    tree = run("tree", REPORT)[1].splitlines()
    line = {l.split()[0]: l.strip() for l in tree}
    named = file("named", report.replace(b"'Button'", b"'6.0.2600.2982!Button'").replace(
        b"win05  wnd0001005c : module -nomoduleinfo-",
        b"win05  wnd0001005c : module 'C:\\windows\\Buttons.exe'"))
    cases = [
        (["--title", "CHILD ONE"], ["00020046"]),
        (["--title", "grandchild "], ["00020044", "0002004c"]),
        (["--title", "^grandchild [ab]$", "--regex"], ["00020044", "0002004c"]),
        (["--title", "child", "--pid", "32", "--handle", "0002004c"], ["0002004c"]),
        (["--title", "child", "--pid", "0x20"], ["00020046", "00020044", "00010058",
                                                 "0002004c"]),
        (["--pid", "33"], []),
        (["--class", "button"], ["0001005c"]),
        (["--class", "^Button$", "--regex"], ["0001005c"]),
        (["--class", "^6\\.0.*!Button$", "--regex"], ["0001005c"]),
        (["--handle", "0x1005c"], ["0001005c"]),
        (["--handle", "wnd0001005c"], ["0001005c"]),
        (["--title", "no such window"], []),
    ]
    for args, handles in cases:
        code, out, err = run("find", named, *args)
        want = [line[h].replace("Button", "6.0.2600.2982!Button") for h in handles]
        expect(f"find {' '.join(args)}", (code, out.splitlines(), err),
               (0 if handles else 1, want, ""))
    # A filter that needs a section that a plain report lacks: the section named, exit 2.
    for args, section in ((["--process", "buttons"], "processes"),
                          (["--visible"], "windows"),
                          (["--visible", "--title", "child"], "windows")):
        option = args[0]
        expect(f"find {' '.join(args)} of a plain report", run("find", named, *args),
               (2, "", f"desksnap-view: {named}: the report has no {section} section, which "
                       f"{option} needs (desksnap --extended writes it)\n"))
    code, out, err = run("find", REPORT, "--title", "grandchild ", "--json")
    found = json.loads(out)
    expect("find --json", (code, [w["handle"] for w in found], any("children" in w for w in found)),
           (0, ["00020044", "0002004c"], False))
    expect("find --json without a match", run("find", REPORT, "--title", "nothing", "--json"),
           (1, "[]\n", ""))
    # Process ids of 32 bits: up to 10 decimal digits, up to 8 hex ones.
    def window(index, pid):
        lead = b"win%02d  wnd%08x : " % (index, 0x10 + index)
        return (lead + b"tid=00000001 pid=%08x 'p'\n" % pid +
                b"hw=%08x: pid=%08x tid=00000001\n" % (0x10 + index, pid) +
                lead + b"class -nowindowinfo-\n" + lead + b"module -nomoduleinfo-\n" +
                b"- no properties found\n")
    pids = file("pids", window(0, 123456789) + window(1, 4000000000) + window(2, 0x20) +
                b"\n\n------------------------local atoms:\n\n"
                b"\n\n------------------------global atoms:\n\n")
    for pid, handles in (("123456789", ["00000010"]), ("4000000000", ["00000011"]),
                         ("0000000032", ["00000012"]), ("0x075bcd15", ["00000010"]),
                         ("0xee6b2800", ["00000011"])):
        code, out, err = run("find", pids, "--pid", pid)
        expect(f"find --pid {pid}", (code, [l.split()[0] for l in out.splitlines()], err),
               (0, handles, ""))
    for args in (["--pid", "twelve"], ["--pid", "-1"], ["--handle", "xyz"],
                 ["--title", "(", "--regex"], ["--pid", "4294967296"], ["--pid", "12345678901"],
                 ["--pid", "0x075bcd150"], ["--pid", "0x0075bcd15"]):
        expect(f"find {' '.join(args)}", run("find", REPORT, *args)[:2], (2, ""))
    expect("find from standard input", run("find", "--title", "press", stdin=report),
           (0, line["0001005c"] + "\n", ""))

    # atoms --fail-at: the fixture's global table holds 50 of the 16384 string atoms, which is
    # 0.30517578125%: exit 1 when a table reaches the percentage, with the table named.
    for percent, want in (("0.3", 1), ("0.30517578125", 1), ("0.306", 0), ("100", 0)):
        code, out, err = run("atoms", "--fail-at", percent, REPORT)
        expect(f"atoms --fail-at {percent}", (code, out == run("atoms", REPORT)[1],
                                             err.startswith("desksnap-view: global atoms: 50 ")),
               (want, True, want == 1))
    code, out, err = run("atoms", "--fail-at", "0", REPORT)
    expect("atoms --fail-at 0 names every table", (code, [l.split()[1] for l in err.splitlines()]),
           (1, ["local", "global"]))
    for bad in ("-1", "101", "half"):
        expect(f"atoms --fail-at {bad}", run("atoms", "--fail-at", bad, REPORT)[:2], (2, ""))
    expect("atoms --fail-at of no report", run("atoms", "--fail-at", "1", missing)[0], 2)

    # atoms --json: the tables the report has, each atom with who uses it.
    survey = json.loads(run("atoms", "--json", REPORT)[1])
    expect("atoms --json tables", (list(survey["tables"]), survey["tables"]["global"]
                                   ["string_atoms"], survey["tables"]["global"]["used_percent"]),
           (["local", "global"], 50, 100 * 50 / 16384))
    byname = {a["name"]: a for a in survey["atoms"]}
    expect("atoms --json: a class of the desktop's program",
           byname["DesksnapE2EClass"]["used_by"][0],
           {"how": "class", "window": "00010050", "pid": 32, "process": None})

    # trend of a made-up series: a leak of one shape in the global table, one in the user
    # table, an hour apart; standard input, a file of two reports and a report of its own.
    def atomreport(hour, leaks, time=True):
        out = [b"\n\n------------------------local atoms:\n\n",
               b"\n\n------------------------global atoms:\n\n"]
        out += [b"globalatom %04x : Steady.%d\n" % (0xc000 + i, i) for i in range(5)]
        out += [b"globalatom %04x : Leak000000A4.%d\n" % (0xc100 + i, i) for i in range(leaks)]
        out.append(b"\n\n------------------------user atoms:\n\n")
        out += [b"useratom %04x : WM_LEAK_%d\n" % (0xc000 + i, i) for i in range(2 * leaks)]
        out.append(b"\n\n------------------------processes:\n\n")
        out.append(b'process 000000a4 : parent=00000020 threads=0001 session=00000001 bits=32 '
                   b'exe="leaky.exe" image=-\n')
        out.append(b"\n\n------------------------snapshot:\n\ntool desksnap 1.0.0\n")
        if time:
            out.append(b"time 2026-12-21T%02d:00:00Z\n" % hour)
        out.append(b"\n\n------------------------end:\n\n")
        return b"".join(out)

    # Given out of order: the times put them in order.
    late = file("late", atomreport(12, 40))
    pair = file("pair", atomreport(10, 10) + atomreport(11, 25))
    code, out, err = run("trend", "--json", late, "-", pair, stdin=atomreport(9, 10))
    got = json.loads(out) if code == 0 else {}
    expect("trend --json", (code, err), (0, ""))
    if got:
        expect("trend --json snapshots in time order",
               [(s["source"], s["index"], s["time"]) for s in got["snapshots"]],
               [("-", 1, "2026-12-21T09:00:00Z"), (pair, 1, "2026-12-21T10:00:00Z"),
                (pair, 2, "2026-12-21T11:00:00Z"), (late, 1, "2026-12-21T12:00:00Z")])
        expect("trend --json tables", {k: v["counts"] for k, v in got["tables"].items()},
               {"local": [0, 0, 0, 0], "global": [15, 15, 30, 45], "user": [20, 20, 50, 80]})
        first = got["groups"][0]
        expect("trend --json: the largest growth first",
               {k: first[k] for k in ("table", "shape", "counts", "growth", "rate_per_hour",
                                      "rising")},
               {"table": "user", "shape": "WM_LEAK_#", "counts": [20, 20, 50, 80], "growth": 60,
                "rate_per_hour": 20.0, "rising": True})
        leak = got["groups"][1]
        expect("trend --json: the leak attributed to the process its name holds",
               (leak["shape"], leak["rising"], leak["used_by"]),
               ("Leak#.#", True, [{"how": "name", "pid": 0xa4, "process": "leaky.exe"}]))
        steady = [g for g in got["groups"] if g["shape"] == "Steady.#"][0]
        expect("trend --json: a steady group", (steady["growth"], steady["rising"]), (0, False))
    code, out, err = run("trend", late, pair)
    text = out.splitlines()
    expect("trend text", (code, err, text[0]),
           (0, "", "snapshots: 3, 2026-12-21T10:00:00Z to 2026-12-21T12:00:00Z (2.00 hours)"))
    expect("trend text: a rising table is projected",
           "global atoms: 15 -> 45 of 16384 string atoms, +30, +15.0 per hour; full in about "
           "45 days, at 2027-02-04T21:16Z" in text, True)
    grew = text[text.index("groups that grew:") + 1:text.index("groups that grew:") + 3]
    expect("trend text: the groups that grew, largest first, with their processes",
           [(l.split()[0], l.split()[1], l.split()[2]) for l in grew],
           [("+60", "user", "WM_LEAK_#"), ("+30", "global", "Leak#.#")])
    expect("trend text: the leak's process", "used by leaky.exe (pid 164): id in the name"
           in grew[1], True)
    # Without times: the order of the arguments and the series, a rate per snapshot, no hour.
    untimed = file("untimed", atomreport(0, 30, False) + atomreport(0, 10, False))
    code, out, err = run("trend", "--json", untimed)
    got = json.loads(out)
    expect("trend --json without times", ([s["time"] for s in got["snapshots"]],
           got["tables"]["global"]["counts"], got["groups"][-1]["rate_per_hour"],
           got["groups"][-1]["rising"]), ([None, None], [35, 15], None, False))
    expect("trend of a missing file", run("trend", late, missing),
           (2, "", f"desksnap-view: {missing}: No such file or directory\n"))
    expect("trend of no report", run("trend", garbage)[0], 2)
    expect("trend of nothing", run("trend")[0], 2)
    trendpage = os.path.join(folder, "trend.html")
    expect("trend --html -o", run("trend", "--html", "-o", trendpage, late, pair), (0, "", ""))
    with open(trendpage, "rb") as f:
        expect("trend --html -o writes a page", f.read().startswith(b"<!DOCTYPE html>"), True)
    # The JSON kind of every value: numbers, strings, null; and every count.
    kinds = file("kinds", KINDS)
    for args, want in ((("json",), WANT_JSON), (("atoms", "--json"), WANT_ATOMS_JSON)):
        code, out, err = run(*args, kinds)
        expect(" ".join(args), (code, err), (0, f'desksnap-view: {kinds}:35: not a line of a '
                                                'report: "stray"\n'))
        for difference in differences(json.loads(out), want):
            failures.append(f"{' '.join(args)}: {difference}")
    # find --json gives the windows without their children.
    grand = dict(WANT_JSON["windows"][0]["children"][0]["children"][0])
    del grand["children"]
    code, out, err = run("find", "--json", "--title", "grand", kinds)
    for difference in differences(json.loads(out), [grand]):
        failures.append(f"find --json: {difference}")

    # -o FILE on every command that writes: the file holds exactly what standard output gets,
    # with the same exit code; a longer file that was there is replaced, never appended to or
    # left with its tail; no other file stays beside it. A name of any letters works alike.
    outputs = os.path.join(folder, "outputs")
    os.mkdir(outputs)
    written_by = [("tree", REPORT), ("json", REPORT), ("atoms", REPORT),
                  ("atoms", "--json", REPORT), ("atoms", "--fail-at", "0", REPORT),
                  ("diff", REPORT, changed), ("diff", "--json", REPORT, changed),
                  ("diff", REPORT, REPORT), ("find", "--title", "child", REPORT),
                  ("find", "--json", "--title", "child", REPORT), ("find", "--title", "nowhere",
                                                                 REPORT),
                  ("html", REPORT), ("trend", REPORT), ("trend", "--json", REPORT),
                  ("trend", "--html", REPORT)]
    for number, command in enumerate(written_by):
        what = " ".join(c for c in command if c not in (REPORT, changed))
        plain = subprocess.run([VIEW, *command], capture_output=True, timeout=60)
        for name in (f"out{number}.txt", f"Женя ☃ {number}.txt"):
            target = os.path.join(outputs, name)
            with open(target, "wb") as f:
                f.write(b"an older and longer file\n" * 50000)
            # The file replaced keeps its permissions: one that only its owner may read too.
            mode = 0o600 if number % 2 else 0o644
            os.chmod(target, mode)
            result = subprocess.run([VIEW, *command, "-o", target], capture_output=True,
                                    timeout=60)
            with open(target, "rb") as f:
                content = f.read()
            expect(f"{what} -o {name}", (result.returncode, result.stdout, result.stderr,
                                         content == plain.stdout, os.stat(target).st_mode & 0o777),
                   (plain.returncode, b"", plain.stderr, True, mode))
            os.remove(target)
            expect(f"{what} -o {name}: no other file", os.listdir(outputs), [])
    # A folder, as input or as output, is said to be one.
    for command in (("tree", outputs), ("json", outputs), ("diff", REPORT, outputs),
                    ("find", "--title", "x", outputs), ("trend", outputs),
                    ("tree", REPORT, "-o", outputs), ("diff", REPORT, changed, "-o", outputs),
                    ("atoms", REPORT, "-o", outputs), ("find", REPORT, "-o", outputs)):
        expect(f"{' '.join(command)}: a folder", run(*command),
               (2, "", f"desksnap-view: {outputs}: is a directory\n"))

    # A number of the command line outside its range, NaN and infinities included, is refused
    # with the range in words, before any report is read.
    refused = [("--index", value, "takes a whole number other than 0, from -2147483648 to "
                "2147483647: 1 is the first report, -1 the last; not " + value, command)
               for value in ("nan", "inf", "-inf", "1.5", "0", "-0", "99999999999",
                             "-2147483649", "1e3", "")
               for command in ("tree", "json", "atoms", "find", "html")]
    refused += [("--pid", value, "takes a process id from 0 to 4294967295, in decimal or as 0x "
                 "and hex digits; not " + value, "find")
                for value in ("nan", "inf", "-1", "4294967296", "0x100000000", "1e3", "")]
    refused += [("--handle", value, "takes a window handle of 1 to 8 hex digits, after wnd or "
                 "0x or neither; not " + value, "find")
                for value in ("nan", "123456789", "wnd", "-1", "0x", "")]
    for option, value, words, command in refused:
        expect(f"{command} {option} {value!r}", run(command, option, value, missing),
               (2, "", f"desksnap-view: {option}: {words}; see --help\n"))
    expect("--index -2147483648 is in range", run("tree", "--index", "-2147483648", REPORT)[::2],
           (2, f"desksnap-view: {REPORT}: no report -2147483648 in a file of one report\n"))

    # A reader that stops after the first line, as `| head -1` does, while the output is far
    # from written: nothing on standard error, and exit 0 (or the end by SIGPIPE).
    wide = file("wide.report", report.replace(b"'child one'", b"'" + b"w" * 1023 + b"'"))
    for command in (("html", wide), ("json", wide), ("trend", "--html", wide)):
        process = subprocess.Popen([VIEW, *command], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdout.readline()
        process.stdout.close()
        err = process.stderr.read()
        code = process.wait(timeout=60)
        expect(f"{command[0]} | head -1", (code in (0, -13, 141), err), (True, b""))

    # find --regex: a pattern that backtracking engines take minutes over, or overflow the
    # stack on, ends at once over the longest titles; one that cannot be used is exit 2.
    long = file("long.report", report.replace(b"'child one'", b"'" + b"a" * 1023 + b"'"))
    longer = file("longer.report", report.replace(b"'child one'", b"'" + b"ab" * 6000 + b"'"))
    for pattern, path, code in (("^(a|aa)*c$", long, 1), ("^(a|aa)*$", long, 0),
                                ("^(a|b)*c$", longer, 1), ("^(ab)*$", longer, 0)):
        expect(f"find --regex {pattern}", run("find", "--regex", "--title", pattern, path)[::2],
               (code, ""))
    code, out, err = run("find", "--regex", "--title", "(a", REPORT)
    expect("find --regex of no pattern", (code, out, err),
           (2, "", "desksnap-view: --regex: not a regular expression that can be used: missing "
                   "): (a; see --help\n"))

    # A mistake on the command line names the program and where to look, and is exit 2.
    mistakes = {"an unknown option": ("tree", REPORT, "--titel", "x"),
                "a bad process id": ("find", "--pid", "zz", REPORT),
                "a missing argument": ("diff", REPORT),
                "an unknown code page": ("--codepage", "ebcdic", "tree", REPORT),
                "an option without its value": ("find", REPORT, "--title"),
                "a report index of words": ("tree", "--index", "last", REPORT)}
    for what, args in mistakes.items():
        code, out, err = run(*args)
        expect(f"{what}: its message", (code, out, err.startswith("desksnap-view: "),
                                        err.endswith("; see --help\n"), err.count("\n")),
               (2, "", True, True, 1))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
