#!/usr/bin/env python3
"""The mutation pass: one plausible fault at a time, and whether the unit tests notice it.

Each mutation below replaces one exact text of one source file (a line, or for a wrong order
the two statements that it swaps) with a faulty one that still builds. The pass copies the
tree into a scratch directory, builds it natively with the sanitizers in a build directory of
its own, and for every mutation: applies it to the scratch copy, rebuilds the unit tests, runs
them, and restores the file. A mutation is killed when some test fails (or hangs past the
time-out); it survives when every test passes. The worktree itself is never changed.

It takes several minutes and is not part of scripts/test.sh. Run it on demand:

    scripts/mutate.py                  every mutation, 4 build and test jobs
    scripts/mutate.py --list           the mutations, numbered
    scripts/mutate.py --only 3,17      some of them
    scripts/mutate.py --jobs 2         fewer cores
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

# (file, text as it stands, faulty text, what a user would notice)
MUTATIONS = [
    # text/
    ("text/hexrender.cpp", "data[i] >= 32 && data[i] <= 126", "data[i] > 32 && data[i] <= 126",
     "the blank shows as '.' in the character column"),
    ("text/hexrender.cpp", "if (count < 0)\n        return \"hexdump-ERROR\";",
     "if (count <= 0)\n        return \"hexdump-ERROR\";", "an empty hexdump reports an error"),
    ("text/hexrender.cpp", "address += static_cast<std::uint32_t>(n * u);",
     "address += static_cast<std::uint32_t>(n);",
     "hexdumpblock advances the address by units, not bytes"),
    ("text/hexrender.cpp", "out.append(static_cast<std::size_t>(perline - n), ' ');",
     "out.append(static_cast<std::size_t>((perline - n) * u), ' ');",
     "hexdumpblock pads a short character column per missing byte"),
    ("text/hexrender.cpp", "(perline - n) * (2 * u + 1)", "(perline - n) * (2 * u)",
     "hexdumpblock pads missing units one blank short each"),
    ("text/hexrender.cpp", "for (int b = size - 1; b >= 0; --b)", "for (int b = 0; b < size; ++b)",
     "multi-byte units read big-endian"),
    ("text/hexrender.cpp", "out[2 * i + 1] = hexdigits[v[i] & 15];",
     "out[2 * i + 1] = hexdigits[v[i] >> 4];", "hexstring repeats the high digit"),
    ("text/escapebytes.cpp", "classes[13] |= lineend;", "classes[13] |= 0;",
     "a carriage return no longer ends a line"),
    ("text/escapebytes.cpp", "if (splitlines && afterlineend && !isend)",
     "if (splitlines && afterlineend)", "a run of line ends is split into several lines"),
    ("text/tokenize.cpp", "return !inside && !escaped;", "return !inside;",
     "a trailing backslash counts as a clean end"),
    ("text/tokenize.cpp", "table['\\t'] = separator;", "table['\\t'] = 0;",
     "a tab no longer separates tokens"),
    ("text/joinstrings.cpp", "if (!joined.empty())", "if (&part != &parts.front())",
     "leading empty elements add separators"),
    ("text/trimright.cpp", "(u >= 9 && u <= 13)", "(u >= 9 && u < 13)",
     "a trailing carriage return is kept"),
    ("text/conversions.cpp", "static_cast<std::uint32_t>(text[n]) < 256",
     "static_cast<std::uint32_t>(text[n]) <= 256", "the wide character 256 passes as a NUL byte"),
    ("text/casefold.cpp", "(static_cast<unsigned char>(c - 'A') < 26u ? 32 : 0)",
     "(static_cast<unsigned char>(c - 'A') < 25u ? 32 : 0)", "Z is not lower-cased"),
    ("text/guidtostring.cpp", "static_cast<unsigned>(guid.Data2),",
     "static_cast<unsigned>(guid.Data3),", "the GUID text shows Data3 twice"),
    ("text/escapebytes.cpp", "    classes[static_cast<unsigned char>('\"')] = escaped;\n", "",
     "a double quote inside a run is not escaped"),
    ("text/conversions.cpp", "static_cast<wchar_t>(static_cast<unsigned char>(text[i]))",
     "static_cast<wchar_t>(text[i])", "bytes from 0x80 up widen with their sign"),
    ("text/hexrender.cpp", "std::size_t units = v.size() / unitsize;",
     "std::size_t units = (v.size() + unitsize - 1) / unitsize;",
     "hexdumpvector shows a last partial unit, reading past the vector"),
    ("text/stringformat.cpp", "vtextformat(&text[0], n, format, args)",
     "vtextformat(&text[0], n - 1, format, args)",
     "a long formatted string loses its last character"),
    # diag/
    ("diag/output.cpp",
     "    if (debugflags & debugtostdout)\n        std::fputs(text, stdout);\n"
     "    if (debugflags & debugtologfile)\n        tologfile(text);\n",
     "    if (debugflags & debugtologfile)\n        tologfile(text);\n"
     "    if (debugflags & debugtostdout)\n        std::fputs(text, stdout);\n",
     "the log file is served before standard output"),
    ("diag/output.cpp",
     "    if (debugflags & debugtomessagebox)\n"
     "        MessageBoxA(nullptr, text, \"debug\", MB_OK);\n"
     "    if (debugflags & debugtosink) {\n        if (debugsink* sink = installedsink)\n"
     "            sink->output(text);\n    }\n",
     "    if (debugflags & debugtosink) {\n        if (debugsink* sink = installedsink)\n"
     "            sink->output(text);\n    }\n"
     "    if (debugflags & debugtomessagebox)\n"
     "        MessageBoxA(nullptr, text, \"debug\", MB_OK);\n",
     "the sink object is served before the message box"),
    ("diag/output.cpp",
     "void debugoutput(const char* text) {\n    if (debugflags & debugtodebugger)",
     "void debugoutput(const char* text) {\n    const std::uint32_t debugflags = ::debugflags;\n"
     "    if (debugflags & debugtodebugger)",
     "the sinks' bits are read once, not afresh before each sink"),
    ("diag/output.cpp", "offset < length; offset += debugchunksize",
     "offset <= length; offset += debugchunksize", "an empty text sends an empty debugger piece"),
    ("diag/output.cpp", "std::fopen(logpath, \"a+\")", "std::fopen(logpath, \"w\")",
     "each text empties the log file"),
    ("diag/output.cpp", "MessageBoxA(nullptr, text, \"debug\", MB_OK)",
     "MessageBoxA(nullptr, text, \"Debug\", MB_OK)", "the message box caption changes"),
    ("diag/output.cpp", "    ReleaseMutex(logmutex);\n", "",
     "the log mutex is never released"),
    ("diag/message.cpp", "return strnlen(buffer, n);", "return n;",
     "a message is not cut at its first NUL"),
    ("diag/message.cpp", "n = debugtextlimit;\n    return", "n = debugtextlimit - 1;\n    return",
     "a long message is cut one character early"),
    ("diag/message.cpp", "if ((debugflags & debugallsinks) == 0)",
     "if ((debugflags & debugtostdout) == 0)", "messages reach no sink unless stdout is on"),
    ("diag/widemessage.cpp",
     "text.resize(nul != nullptr ? static_cast<std::size_t>(nul - text.data()) : n);",
     "text.resize(n);", "a wide message is not cut at its first NUL"),
    ("diag/errors.cpp", "UNKNOWNERROR: 0x%08lx", "UNKNOWNERROR: 0x%08lX",
     "unknown error codes in upper-case hex"),
    ("diag/errors.cpp",
     "    debugverrorcode(GetLastError(), format, args);\n    va_end(args);\n"
     "    SetLastError(saved);\n",
     "    debugverrorcode(GetLastError(), format, args);\n    va_end(args);\n",
     "debugerror loses the caller's last-error value"),
    ("diag/errors.cpp", "| info.dwMinorVersion;", "| (info.dwMinorVersion & 0xFFFF);",
     "osversion cuts the minor number to 16 bits"),
    ("diag/timestamp.cpp", "DWORD thread = GetCurrentThreadId();",
     "DWORD thread = GetCurrentProcessId();", "timestamps show the process id as the thread id"),
    ("diag/timestamp.cpp", "now.wMonth, now.wDay,", "now.wDay, now.wMonth,",
     "timestamps swap month and day"),
    ("diag/timestamp.cpp", "now.wHour, now.wMinute,", "now.wMinute, now.wHour,",
     "timestamps swap hour and minute"),
    ("diag/timestamp.cpp", "@%08x(+%4d)", "@%08x(+%d)", "the timestamp delta is not padded"),
    ("diag/timestamp.cpp", "DWORD previous = lasttimestamptick.exchange(tick);",
     "DWORD previous = lasttimestamptick.load();", "every delta counts from the first timestamp"),
    ("diag/debughexdump.cpp", "line.append(linebytes - n, ' ');",
     "line.append(units - n / (std::size_t(1) << unitsize), ' ');",
     "a short character column is padded per unit, not per byte"),
    ("diag/debughexdump.cpp", "static_cast<std::uint32_t>(address + offset)",
     "static_cast<std::uint32_t>(address + offset / (std::size_t(1) << unitsize))",
     "dump addresses advance by units, not bytes"),
    ("diag/debughexdump.cpp", "if (!inrun)\n                debugprint(\"*\\n\");",
     "if (true)\n                debugprint(\"*\\n\");",
     "every repeated line writes its own \"*\""),
    ("diag/debughexdump.cpp", "if (!(flags & dumpnoendline) && inrun)",
     "if (!(flags & dumpnoendline))", "every dump ends with an end-address line"),
    ("diag/debughexdump.cpp", "flags & ~(dumpflags(1) << dumpmodeshift)", "flags",
     "the form without an address keeps mode 1"),
    ("diag/debughexdump.cpp", "                if (!line.empty())\n", "                if (true)\n",
     "a character-only dump line starts with two blanks"),
    ("diag/dumpunits.cpp", "for (std::size_t k = have; k-- > 0;)",
     "for (std::size_t k = 0; k < have; ++k)", "dump rows show multi-byte units big-endian"),
    ("diag/dumpunits.cpp", "stringformat(\"__%02x%04x\", unit[2], value16(unit))",
     "stringformat(\"__%04x%02x\", value16(unit), unit[2])",
     "a 3-byte unit shows its bytes in the wrong order"),
    ("diag/dumplines.cpp", "if (i < length && islineend(b) && !islineend(data[i]))",
     "if (i < length && islineend(b))", "an escaped line ends at its first line end"),
    ("diag/dumplines.cpp", "while (end < length && data[end] == 0)",
     "if (end < length && data[end] == 0)", "a string line consumes only one of its zeros"),
    ("diag/logfile.cpp", "\"%hs%hs\", prefix ? prefix : \"\", name",
     "\"%hs%hs\", name, prefix ? prefix : \"\"", "the log path puts the name before the directory"),
    ("diag/logfile.cpp", "        debugflags &= ~debugtologfile;\n", "",
     "switching the log file off leaves its bit set"),
    # codec/
    ("codec/pack.cpp", "if (text.size() <= longeststring)", "if (text.size() < longeststring)",
     "a 255-byte string is reported as too long"),
    ("codec/pack.cpp", "bufput16le(out, static_cast<std::uint16_t>(va_arg(args, unsigned int)));",
     "bufput16be(out, static_cast<std::uint16_t>(va_arg(args, unsigned int)));",
     "'v' packs big-endian"),
    ("codec/unpack.cpp", "if (f[1] != 0)", "if (f[1] != 0 && f[1] != 'C')",
     "a 'C' after 'B' is not reported"),
    ("codec/unpack.cpp", "if (left < needed) {", "if (left + 1 < needed) {",
     "unpack reads one byte past the input"),
    ("codec/readers.cpp", "return low | high << 16;", "return low | high << 8;",
     "bufget32le shifts the high half by 8"),
    ("codec/readers.cpp", "return high << 16 | low;", "return low << 16 | high;",
     "bufget32be swaps its halves"),
    ("codec/writers.cpp",
     "static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};",
     "static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16)};",
     "bufput32le swaps its two high bytes"),
    ("codec/bufferreaders.cpp", "if (buffer.size() >= n)", "if (buffer.size() + 1 >= n)",
     "buffer readers read one byte past a short buffer"),
    # inspector/
    ("inspector/atomlist.cpp", "index >= 0xC000", "index > 0xC000",
     "the string atom 0xC000 is tested as an integer atom"),
    ("inspector/atomlist.cpp", "index <= 0xFFFF; ++index", "index < 0xFFFF; ++index",
     "the atom 0xFFFF is never listed"),
    ("inspector/atomlist.cpp", "    return *name == 0;\n", "    return true;\n",
     "names that begin with the integer atom's name are hidden"),
    ("inspector/windowtree.cpp", "if (level.count == 0 && depth > 0)", "if (level.count == 0)",
     "the top level opens a children block"),
    ("inspector/windowtree.cpp", "indent(depth - 1), \"\", handlevalue(level.parent)",
     "indent(depth), \"\", handlevalue(level.parent)", "a children header is indented too far"),
    ("inspector/windowtree.cpp", "    if (properties.count != 0)\n", "    if (true)\n",
     "a window without properties gets a closing brace"),
    ("inspector/atomlist.cpp", "        name[atombuffersize - 1] = 0;\n", "",
     "an atom name that fills the buffer runs past it"),
    ("inspector/windowtree.cpp", "    SetLastError(ERROR_SUCCESS);\n", "",
     "a childless window can be reported as a failed child enumeration"),
    ("inspector/windowtree.cpp",
     "static_cast<unsigned long>(threadid), static_cast<unsigned long>(processid),",
     "static_cast<unsigned long>(processid), static_cast<unsigned long>(threadid),",
     "window lines swap thread and process id"),
    ("inspector/describewindow.cpp",
     "static_cast<unsigned long>(processid), static_cast<unsigned long>(threadid));",
     "static_cast<unsigned long>(threadid), static_cast<unsigned long>(processid));",
     "the ids line swaps process and thread id"),
    ("inspector/describewindow.cpp", "if (wndextra > 0) {", "if (wndextra >= 0) {",
     "a window without extra bytes gets an empty extra-bytes line"),
    ("inspector/describewindow.cpp", "    if (n > behind)\n        n = behind;\n", "",
     "extra bytes beyond the buffer are shown"),
    ("inspector/valuerender.cpp", "fallbacklimit = 16;", "fallbacklimit = 15;",
     "the value fallback shows 15 bytes"),
    ("inspector/valuerender.cpp", "fallbackescapes = \"\\r\\n\\t\\\"'\";",
     "fallbackescapes = \"\\r\\n\\t\\\"\";", "a single quote in a value fallback is not escaped"),
    ("inspector/textprobe.cpp", "        if (high != 0)\n            return false;\n", "",
     "any 2-byte units pass as wide text"),
    ("inspector/textprobe.cpp", "return b >= 0x20 && b <= 0x7E;", "return b >= 0x20 && b < 0x7E;",
     "a tilde makes a text unprintable"),
    ("inspector/probecursor.h", "if (stretch == n || IsBadReadPtr(position, n))", "if (true)",
     "a probe whose stretch runs into unreadable memory gives up"),
    ("inspector/windowtext.cpp", "return \"-\";", "return \"''\";",
     "an untitled window shows an empty title"),
    # platform/
    ("platform/posix/memory.cpp", "lowestreadable = 0x10000;", "lowestreadable = 0x1000;",
     "atom values from 0x1000 up are probed as addresses"),
    ("platform/posix/desktop.cpp", "std::size_t room = static_cast<std::size_t>(size) - 1;",
     "std::size_t room = static_cast<std::size_t>(size);",
     "window texts overrun the buffer by their terminator"),
    ("platform/posix/atoms.cpp", "return raw >= 1 && raw < firststring ? nameform::integer",
     "return raw >= 1 && raw <= firststring ? nameform::integer",
     "the atom 0xC000 counts as an integer atom"),
    ("platform/format.cpp",
     "const char* alphabet = upper ? \"0123456789ABCDEF\" : \"0123456789abcdef\";",
     "const char* alphabet = \"0123456789ABCDEF\";", "hex output in upper case"),
    ("platform/format.cpp", "if (width > total && !s.minus && s.zero && s.precision < 0) {",
     "if (width > total && !s.minus && s.zero) {", "a precision no longer turns off the 0 flag"),
]


def run(command, cwd=None, timeout=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout)


def copytree(repo, scratch):
    """The tracked and new files of the worktree, as they are now, into `scratch`."""
    files = run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=repo).stdout
    for name in filter(None, files.split("\0")):
        source = os.path.join(repo, name)
        if not os.path.isfile(source):
            continue
        target = os.path.join(scratch, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(source, "rb") as f:
            content = f.read()
        # Leave an unchanged file alone so that the build does not redo it.
        if os.path.exists(target):
            with open(target, "rb") as f:
                if f.read() == content:
                    continue
        with open(target, "wb") as f:
            f.write(content)


def build(builddir, jobs):
    return run(["cmake", "--build", builddir, "--target", "desksnap_tests", "-j", str(jobs)])


def runtests(builddir, jobs):
    """(passed, names of failed tests)."""
    try:
        result = run(["ctest", "--test-dir", builddir, "-j", str(jobs), "--timeout", "60"],
                     timeout=1800)
    except subprocess.TimeoutExpired:
        return False, ["(ctest timed out)"]
    failed = re.findall(r"^\s*\d+ - (\S+) \(", result.stdout, re.M)
    return result.returncode == 0, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true", help="print the mutations and stop")
    parser.add_argument("--only", help="comma-separated numbers of the mutations to run")
    parser.add_argument("--jobs", type=int, default=4, help="build and test jobs (default 4)")
    parser.add_argument("--dir", default="build/mutation", help="scratch tree and build")
    args = parser.parse_args()

    if args.list:
        for number, (path, _, _, what) in enumerate(MUTATIONS, 1):
            print(f"{number:3d}  {path}: {what}")
        return 0
    chosen = range(1, len(MUTATIONS) + 1)
    if args.only:
        chosen = [int(n) for n in args.only.split(",")]

    repo = run(["git", "rev-parse", "--show-toplevel"]).stdout.strip()
    top = os.path.join(repo, args.dir)
    scratch = os.path.join(top, "src")
    builddir = os.path.join(top, "build")
    os.makedirs(scratch, exist_ok=True)
    copytree(repo, scratch)

    # Every mutation must still match the code exactly once, or the list is stale.
    stale = []
    for number in chosen:
        path, old, _, _ = MUTATIONS[number - 1]
        with open(os.path.join(scratch, path)) as f:
            if f.read().count(old) != 1:
                stale.append(f"{number} {path}")
    if stale:
        print("mutations that no longer match the code exactly once:", *stale, sep="\n  ")
        return 2

    if not os.path.exists(os.path.join(builddir, "build.ninja")):
        result = run(["cmake", "-S", scratch, "-B", builddir, "-G", "Ninja",
                      "-DCMAKE_BUILD_TYPE=Debug", "-DDESKSNAP_SANITIZE=ON"])
        if result.returncode != 0:
            print(result.stdout)
            return 2
    result = build(builddir, args.jobs)
    if result.returncode != 0:
        print("the unmutated tree does not build:\n" + result.stdout[-3000:])
        return 2
    passed, failed = runtests(builddir, args.jobs)
    if not passed:
        print("the unmutated tree fails its tests:", *failed)
        return 2

    killed, survived, broken = [], [], []
    for number in chosen:
        path, old, new, what = MUTATIONS[number - 1]
        target = os.path.join(scratch, path)
        with open(target) as f:
            original = f.read()
        started = time.time()
        try:
            with open(target, "w") as f:
                f.write(original.replace(old, new))
            result = build(builddir, args.jobs)
            if result.returncode != 0:
                verdict, detail = "no build", result.stdout.strip().splitlines()[-1:]
                broken.append(number)
            else:
                passed, failed = runtests(builddir, args.jobs)
                if passed:
                    verdict, detail = "SURVIVED", []
                    survived.append(number)
                else:
                    verdict, detail = "killed", failed[:3] + (["..."] if len(failed) > 3 else [])
                    killed.append(number)
        finally:
            with open(target, "w") as f:
                f.write(original)
        print(f"{number:3d} {verdict:8s} {path}: {what} ({time.time() - started:.0f}s)"
              + (f"  [{' '.join(detail)}]" if detail else ""), flush=True)

    tried = len(killed) + len(survived)
    print(f"\nkilled {len(killed)} of {tried}, survived {len(survived)}"
          + (f", did not build {len(broken)}" if broken else ""))
    if tried:
        print(f"kill rate {100.0 * len(killed) / tried:.1f}%")
    if survived:
        print("survivors:", ", ".join(str(n) for n in survived))
    # The scratch build is left in place for the next run; it lives under build/.
    return 0 if not broken else 1


if __name__ == "__main__":
    sys.exit(main())
