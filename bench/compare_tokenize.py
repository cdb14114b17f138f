#!/usr/bin/env python3
"""Tokenizes 1 MiB of command lines, line by line, with our tokenize (escapes on) and with
Python's shlex.split, in the same run, and prints the figures.

Usage: bench/compare_tokenize.py <release build folder>

Ours is the helper program bench/tokenizefile.cpp (desksnap_tokenizefile), which times its
tokenize calls inside itself; shlex is timed inside Python around its calls. Neither includes
start-up or reading the file. The text uses only what both tokenizers read alike (double
quotes closed before a blank, backslashes outside quotes or before a quote or a backslash
inside them, no single quotes), and the tokens of both are compared before any figure is
printed. Each side is measured five times and the median is shown.
"""

import random
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNS = 5
SIZE = 1 << 20

WORDS = ["make", "install", "--prefix=/usr/local", "-j8", "src/main.cpp", "build/out.o",
         "--verbose", "x", "archive.tar.gz", "-o", "report-2024.txt", "README"]
QUOTED = ['"hello world"', '"a \\"quoted\\" word"', '""', '"C:\\\\Program Files\\\\Tool"',
          '"tab\tinside"']


def commandtext():
    rng = random.Random(20240611)
    lines, size = [], 0
    while size < SIZE:
        parts = []
        for i in range(rng.randint(3, 12)):
            if i:
                parts.append(rng.choice(["\t", "   ", " ", " ", " ", " "]))
            pick = rng.randrange(16)
            if pick < 11:
                parts.append(rng.choice(WORDS))
            elif pick < 14:
                parts.append(rng.choice(QUOTED))
            else:
                parts.append("file\\ name.txt")
        line = "".join(parts)
        if size + len(line) + 1 > SIZE:
            # The last line fills the mebibyte exactly, with plain letters.
            line = "z" * (SIZE - size - 1)
        lines.append(line)
        size += len(line) + 1
    return "\n".join(lines) + "\n"


def encode(token_lines):
    out = bytearray()
    for tokens in token_lines:
        out += b"%d\n" % len(tokens)
        for token in tokens:
            data = token.encode("latin-1")
            out += b"%d:" % len(data) + data
    return bytes(out)


def ours(build, path, dump):
    program = Path(build) / "bench" / "desksnap_tokenizefile"
    out = subprocess.run([str(program), str(path), str(RUNS), str(dump)], check=True,
                         capture_output=True, text=True).stdout
    figures, facts = [], {}
    for line in out.splitlines():
        what, value = line.split()
        if what == "ms":
            figures.append(float(value))
        else:
            facts[what] = int(value)
    if facts.get("unclean"):
        sys.exit(f"tokenize reported {facts['unclean']} unclean lines")
    return statistics.median(figures), facts


def peer(lines):
    figures, result = [], None
    for _ in range(RUNS):
        start = time.perf_counter()
        result = [shlex.split(line) for line in lines]
        figures.append(1000 * (time.perf_counter() - start))
    return statistics.median(figures), result


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    text = commandtext()
    assert len(text) == SIZE
    lines = text.split("\n")[:-1]
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "commands.txt"
        dump = Path(folder) / "tokens.txt"
        path.write_bytes(text.encode("latin-1"))
        mine, facts = ours(sys.argv[1], path, dump)
        theirs, tokens = peer(lines)
        if dump.read_bytes() != encode(tokens):
            sys.exit("tokenize and shlex.split gave different tokens")
    count = sum(len(t) for t in tokens)
    if facts["tokens"] != count or facts["lines"] != len(lines):
        sys.exit(f"counts differ: ours {facts}, shlex {len(lines)} lines {count} tokens")
    print(f"tokenize 1 MiB ({len(lines)} lines, {count} tokens) against shlex.split  "
          f"ours={mine:.2f}ms peer={theirs:.1f}ms ratio={mine / theirs:.3f} (ours/peer)")


if __name__ == "__main__":
    main()
