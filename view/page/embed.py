"""Builds the C++ source that holds the snapshot page: page.html with the style sheet and the
scripts put in, their hashes in its Content-Security-Policy, cut in two where the snapshot's
data goes.

    embed.py [--prefix NAME] OUTPUT.cpp page.html page.css script.js...

The scripts run as one, in the order given, inside one function. The C++ texts are NAMEbefore
and NAMEafter (pagebefore and pageafter without --prefix).
"""
import base64
import hashlib
import re
import sys


def csphash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "sha256-" + base64.b64encode(digest).decode("ascii")


def checkinline(name, text, tag):
    """An inline element ends at the first "</tag"; a "<!--" can change how a script is read."""
    if re.search(r"</" + tag + r"|<!--", text, re.I):
        sys.exit(f"{name}: holds '</{tag}' or '<!--', which would end or change the inline {tag}")


def rawstring(text):
    delimiter = "page"
    while ")" + delimiter + '"' in text:
        delimiter += "_"
    return 'R"' + delimiter + "(" + text + ")" + delimiter + '"'


def main():
    arguments = sys.argv[1:]
    prefix = "page"
    if arguments[:1] == ["--prefix"]:
        prefix, arguments = arguments[1], arguments[2:]
    output, htmlfile, cssfile, *scripts = arguments
    with open(htmlfile, encoding="utf-8") as f:
        html = f.read()
    with open(cssfile, encoding="utf-8") as f:
        css = f.read()
    parts = []
    for name in scripts:
        with open(name, encoding="utf-8") as f:
            parts.append(f.read())
    script = "(() => {\n'use strict';\n" + "\n".join(parts) + "})();\n"
    checkinline(cssfile, css, "style")
    checkinline("the scripts", script, "script")
    for marker in ("@PAGE_CSS@", "@PAGE_JS@", "@STYLE_HASH@", "@SCRIPT_HASH@", "@SNAPSHOT@"):
        if html.count(marker) != 1:
            sys.exit(f"{htmlfile}: {marker} must appear once")
    html = (html.replace("@STYLE_HASH@", csphash(css)).replace("@SCRIPT_HASH@", csphash(script))
            .replace("@PAGE_CSS@", css).replace("@PAGE_JS@", script))
    before, after = html.split("@SNAPSHOT@")
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("// Generated from view/page/ by view/page/embed.py; do not edit.\n")
        f.write('#include "report/pagetemplate.h"\n\nnamespace deskreport {\n\n')
        f.write(f"const char* const {prefix}before = {rawstring(before)};\n\n")
        f.write(f"const char* const {prefix}after = {rawstring(after)};\n\n")
        f.write("} // namespace deskreport\n")


if __name__ == "__main__":
    main()
