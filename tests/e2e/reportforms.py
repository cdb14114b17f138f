"""The line forms of the window tree section, for checking that every line is one of them.

Lines are bytes with "\\r\\n" already turned into "\\n". An error report carries the system's
message text with its own line end; through the text-mode stream that arrives as "\\r" at the
end of the report's line, followed by the report's own empty line.
"""
import re

H8 = rb"[0-9a-f]{8}"
H4 = rb"[0-9a-f]{4,8}"
IND = rb"(?:   )*"
LEAD = IND + rb"win\d{2,}  wnd" + H8 + rb" : "
ESCAPED_ITEM = rb'(?:[0-9a-f]{2}|"(?:[ !#-\[\]-~]|\\[tnr"\\]|\\x[0-9a-f]{2})+")'
VALUE = (rb"(?:" + H8 + rb"|L'[ -~]*'|'[ -~]*'|" + H8 + rb": " + ESCAPED_ITEM +
         rb"(?:," + ESCAPED_ITEM + rb")*)")
CLASS = (rb"(?:-nowindowinfo-|-noclassinfo-|-nowindowinfo2-|-noclassinfo2-|" + H4 + rb": '.*'|" +
         H4 + rb": " + H4 + rb": '.*'|" + H4 + rb": " + H4 + rb")")

FORMS = {
    "window": re.compile(LEAD + rb"tid=" + H8 + rb" pid=" + H8 + rb" (?:-|'.*')", re.S),
    "ids": re.compile(rb"hw=" + H8 + rb": pid=" + H8 + rb" tid=" + H8),
    "windowrecord": re.compile(rb"wi: (?: " + H8 + rb"){15}"),
    "classrecord": re.compile(rb"wc: (?: " + H8 + rb"){12}"),
    "wndextra": re.compile(rb"wnd extra=" + H4 + rb" (?: [0-9a-f]{2})*"),
    "clsextra": re.compile(rb"cls extra=" + H4 + rb" (?: [0-9a-f]{2})*"),
    "class": re.compile(LEAD + rb"class " + CLASS, re.S),
    "module": re.compile(LEAD + rb"module (?:-nomoduleinfo-|'.*')", re.S),
    "properties": re.compile(IND + rb"properties of wnd" + H8 + rb" \{"),
    "property": re.compile(rb"(?:   )+property\d{2,} (?:'.*'|" + H8 + rb")=" + VALUE, re.S),
    "noproperties": re.compile(IND + rb"- no properties found"),
    "children": re.compile(IND + rb"children of wnd" + H8 + rb" \{"),
    "closer": re.compile(IND + rb"\}"),
}
ERROR_ONE_LINE = re.compile(rb"ERROR: (?:GetWindowInfo(?:#2)?\(wnd" + H8 +
                            rb"\)|GetClassInfoEx(?:#2)?\([0-9a-f]{4}\)|EnumWindows) - (.*)", re.S)
ERROR_CHILDREN = re.compile(rb"ERROR: " + IND + rb"EnumChildWindows\(" + H8 + rb"\)")
ERROR_TEXT = re.compile(rb" - (.*)", re.S)
UNKNOWN = re.compile(rb"UNKNOWNERROR: 0x" + H8)


def form(line):
    """The name of the form that a line has, or None."""
    for name, pattern in FORMS.items():
        if pattern.fullmatch(line):
            return name
    return None


def malformed(lines):
    """The lines (index, text) that are none of the forms, error reports included."""
    bad = []
    i = 0
    while i < len(lines):
        line = lines[i]
        text = None
        match = ERROR_ONE_LINE.fullmatch(line)
        if match:
            text = match.group(1)
        elif ERROR_CHILDREN.fullmatch(line) and i + 1 < len(lines):
            match = ERROR_TEXT.fullmatch(lines[i + 1])
            if match:
                i += 1
                text = match.group(1)
        if text is not None:
            if UNKNOWN.fullmatch(text):
                i += 1
                continue
            # A system text: its line end, then the report's own empty line.
            if text.endswith(b"\r") and i + 1 < len(lines) and lines[i + 1] == b"":
                i += 2
                continue
            bad.append((i, line))
            i += 1
            continue
        if form(line) is None:
            bad.append((i, line))
        i += 1
    return bad


def tree_lines(tree):
    """The window tree section as lines; the section ends with a line end, or is empty."""
    if not tree:
        return []
    return tree[:-1].split(b"\n") if tree.endswith(b"\n") else tree.split(b"\n")
