#!/usr/bin/env python3
"""The mutation pass: one plausible fault at a time, and whether the unit tests notice it.

Each mutation below replaces one exact text of one source file (a line, or for a wrong order
the two statements that it swaps) with a faulty one that still builds. The pass copies the
tree into a scratch directory, builds it natively with the sanitizers in a build directory of
its own, and for every mutation: applies it to the scratch copy, rebuilds the unit tests,
desksnap and desksnap-view (which the command-line tests run), runs them through ctest, and
restores the file. A mutation is killed when some test fails (or hangs past the time-out); it survives when
every test passes. The worktree itself is never changed.

It takes several minutes and is not part of scripts/test.sh. Run it on demand:

    scripts/mutate.py                  every mutation, 4 build and test jobs
    scripts/mutate.py --list           the mutations, numbered
    scripts/mutate.py --check          only whether every mutation still matches the code
    scripts/mutate.py --only 3,17      some of them
    scripts/mutate.py --jobs 2         fewer cores
    scripts/mutate.py --set blind      the list of scripts/blindmutants.py instead of this one
    scripts/mutate.py --set blind2     the list of scripts/blindmutants2.py
    scripts/mutate.py --area reader    only the mutations of one area
    scripts/mutate.py --parallel 3     three scratch trees side by side, each with --jobs cores
    scripts/mutate.py --page build/windows   the page tests instead of the unit tests

The summary gives the kill rate of each area: the folder of each mutation here, the `# AREA:`
groups of a list kept apart.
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
    ("text/hexcolumns.cpp", "table[b] = b >= 32 && b <= 126", "table[b] = b > 32 && b <= 126",
     "the blank shows as '.' in the character column"),
    ("text/hexrender.cpp", "if (count < 0)\n        return \"hexdump-ERROR\";",
     "if (count <= 0)\n        return \"hexdump-ERROR\";", "an empty hexdump reports an error"),
    ("text/hexdumpblock.cpp", "address += static_cast<std::uint32_t>(n * u);",
     "address += static_cast<std::uint32_t>(n);",
     "hexdumpblock advances the address by units, not bytes"),
    ("text/hexdumpblock.cpp", "std::memset(p, ' ', missing);\n    p += missing;",
     "std::memset(p, ' ', missing * l.unitsize);\n    p += missing * l.unitsize;",
     "hexdumpblock pads a short character column per missing byte"),
    ("text/hexdumpblock.cpp",
     "std::memset(p, ' ', missing * l.unitwidth + 2);\n    p += missing * l.unitwidth + 2;",
     "std::memset(p, ' ', missing * (l.unitwidth - 1) + 2);\n"
     "    p += missing * (l.unitwidth - 1) + 2;",
     "hexdumpblock pads missing units one blank short each"),
    ("text/hexunits.h", "for (int b = size - 1; b >= 0; --b)", "for (int b = 0; b < size; ++b)",
     "multi-byte units read big-endian"),
    ("text/hexpairs.h", "table[2 * b + 1] = hexdigits[b & 15];",
     "table[2 * b + 1] = hexdigits[b >> 4];",
     "hex texts repeat the high digit"),
    ("text/escapebytes.cpp",
     "hexbyte,\n            static_cast<unsigned char>(b == 0 || b == 10 || b == 13)};",
     "hexbyte,\n            static_cast<unsigned char>(b == 0 || b == 10)};",
     "a carriage return no longer ends a line"),
    ("text/escapebytes.cpp", "unsigned due = split & afterlineend & (t.lineend ^ 1u);",
     "unsigned due = split & afterlineend;", "a run of line ends is split into several lines"),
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
    ("text/escapebytes.cpp", "if (b == '\"' || b == '\\\\')", "if (b == '\\\\')",
     "a double quote inside a run is not escaped"),
    ("text/conversions.cpp", "static_cast<wchar_t>(static_cast<unsigned char>(text[i]))",
     "static_cast<wchar_t>(text[i])", "bytes from 0x80 up widen with their sign"),
    ("text/hexrender.cpp", "std::size_t units = v.size() / unitsize;",
     "std::size_t units = (v.size() + unitsize - 1) / unitsize;",
     "hexdumpvector shows a last partial unit, reading past the vector"),
    ("text/stringformat.cpp", "vtextformat(&text[0], length, format, args)",
     "vtextformat(&text[0], length - 1, format, args)",
     "a long formatted string loses its last character"),
    # diag/
    ("diag/output.cpp",
     "                              {debugtostdout, &standardoutput},\n"
     "                              {debugtologfile, &logfilesink()}};",
     "                              {debugtologfile, &logfilesink()},\n"
     "                              {debugtostdout, &standardoutput}};",
     "the log file is served before standard output"),
    ("diag/output.cpp",
     "                              {debugtomessagebox, &messagebox},\n"
     "                              {debugtosink, &caller},",
     "                              {debugtosink, &caller},\n"
     "                              {debugtomessagebox, &messagebox},",
     "the sink object is served before the message box"),
    ("diag/output.cpp",
     "    for (const sinkslot& slot : sinks) {\n        if (debugflags & slot.bit)",
     "    const std::uint32_t flags = debugflags;\n"
     "    for (const sinkslot& slot : sinks) {\n        if (flags & slot.bit)",
     "the sinks' bits are read once, not afresh before each sink"),
    ("diag/output.cpp", "offset < length; offset += debugchunksize",
     "offset <= length; offset += debugchunksize", "an empty text sends an empty debugger piece"),
    ("diag/logfile.cpp", "std::fopen(path, \"a+\")", "std::fopen(path, \"w\")",
     "each text empties the log file"),
    ("diag/output.cpp", "MessageBoxA(nullptr, text, \"debug\", MB_OK)",
     "MessageBoxA(nullptr, text, \"Debug\", MB_OK)", "the message box caption changes"),
    ("diag/logfile.cpp",
     "        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)\n"
     "            ReleaseMutex(mutex);",
     "        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)\n"
     "            (void)mutex;",
     "the log mutex is never released"),
    ("diag/message.cpp", "return strnlen(buffer, n);", "return n;",
     "a message is not cut at its first NUL"),
    ("diag/message.cpp", ": debugtextlimit;\n    return strnlen", ": debugtextlimit - 1;\n    return strnlen",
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
    ("text/dumphexline.h",
     "std::memset(p, ' ', linebytes - n);\n            p += linebytes - n;",
     "std::memset(p, ' ', (linebytes - n) >> unitsize);\n"
     "            p += (linebytes - n) >> unitsize;",
     "a short character column is padded per unit, not per byte"),
    ("diag/debughexdump.cpp", "static_cast<std::uint32_t>(address + offset)",
     "static_cast<std::uint32_t>(address + offset / (std::size_t(1) << unitsize))",
     "dump addresses advance by units, not bytes"),
    ("diag/debughexdump.cpp", "if (!inrun)\n                waiting.star = true;",
     "if (true)\n                waiting.star = true;",
     "every repeated line writes its own \"*\""),
    ("diag/debughexdump.cpp", "if (!(flags & dumpnoendline) && inrun)",
     "if (!(flags & dumpnoendline))", "every dump ends with an end-address line"),
    ("diag/debughexdump.cpp", "flags & ~(dumpflags(1) << dumpmodeshift)", "flags",
     "the form without an address keeps mode 1"),
    ("text/dumphexline.h", "if (p != line) {", "if (true) {",
     "a character-only dump line starts with two blanks"),
    ("text/dumpunits.cpp", "for (std::size_t k = have; k-- > 0;)",
     "for (std::size_t k = 0; k < have; ++k)", "dump rows show multi-byte units big-endian"),
    ("text/dumpunits.cpp", "stringformat(\"__%02x%04x\", unit[2], value16(unit))",
     "stringformat(\"__%04x%02x\", value16(unit), unit[2])",
     "a 3-byte unit shows its bytes in the wrong order"),
    ("text/dumplines.cpp", "    while (i < length && islineend(data[i]))\n        ++i;",
     "    if (i < length && islineend(data[i]))\n        ++i;",
     "an escaped line ends at its first line end"),
    ("text/dumplines.cpp", "while (end < length && data[end] == 0)",
     "if (end < length && data[end] == 0)", "a string line consumes only one of its zeros"),
    ("diag/logfile.cpp", "\"%hs%hs\", prefix ? prefix : \"\", name",
     "\"%hs%hs\", name, prefix ? prefix : \"\"", "the log path puts the name before the directory"),
    ("diag/logfile.cpp",
     "    if (!on)\n        debugflags &= ~debugtologfile;\n"
     "    std::lock_guard<std::mutex> hold(statelock);\n"
     "    if (!on)\n        debugflags &= ~debugtologfile;\n",
     "    std::lock_guard<std::mutex> hold(statelock);\n",
     "switching the log file off leaves its bit set"),
    # codec/
    ("codec/pack.cpp", "if (length > longeststring) {", "if (length >= longeststring) {",
     "a 255-byte string is reported as too long"),
    ("codec/pack.cpp", "p[i] = static_cast<unsigned char>(value >> (8 * i));",
     "p[i] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));",
     "'v' and 'V' pack big-endian"),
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
    ("inspector/atomlist.cpp", "index == 0 || index >= 0xC000", "index == 0 || index > 0xC000",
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
     "static_cast<unsigned long>(processid),\n               static_cast<unsigned long>(threadid));",
     "static_cast<unsigned long>(threadid),\n               static_cast<unsigned long>(processid));",
     "the ids line swaps process and thread id"),
    ("inspector/describewindow.cpp", "if (wndextra > 0) {", "if (wndextra >= 0) {",
     "a window without extra bytes gets an empty extra-bytes line"),
    ("inspector/describewindow.cpp", "    if (n > behind)\n        n = behind;\n", "",
     "extra bytes beyond the buffer are shown"),
    ("grammar/grammar.h", "valuesamplelimit = 16;", "valuesamplelimit = 15;",
     "the value fallback shows 15 bytes"),
    ("grammar/grammar.h", "valueescapes = \"\\r\\n\\t\\\"'\";",
     "valueescapes = \"\\r\\n\\t\\\"\";", "a single quote in a value fallback is not escaped"),
    ("inspector/textprobe.cpp", "        if (high != 0)\n            return false;\n", "",
     "any 2-byte units pass as wide text"),
    ("inspector/textprobe.cpp", "return b >= 0x20 && b <= 0x7E;", "return b >= 0x20 && b < 0x7E;",
     "a tilde makes a text unprintable"),
    ("inspector/probecursor.h", "if (stretch == n || IsBadReadPtr(position, n))", "if (true)",
     "a probe whose stretch runs into unreadable memory gives up"),
    ("grammar/grammar.h", "notitle = \"-\";", "notitle = \"''\";",
     "an untitled window shows an empty title"),
    ("inspector/windowstates.cpp",
     "int minimized = style ? styleflag(*style, WS_MINIMIZE) : flag(IsIconic(window));\n"
     "    int maximized = style ? styleflag(*style, WS_MAXIMIZE) : flag(IsZoomed(window));",
     "int minimized = style ? styleflag(*style, WS_MAXIMIZE) : flag(IsZoomed(window));\n"
     "    int maximized = style ? styleflag(*style, WS_MINIMIZE) : flag(IsIconic(window));",
     "the windows section swaps minimized and maximized"),
    ("inspector/windowstates.cpp", "        if (added)\n            order.push_back(walked[i].window);\n        else if",
     "        order.push_back(walked[i].window);\n        if (added) {\n        } else if",
     "a window that the tree lists twice gets two window lines"),
    ("inspector/widequote.cpp", "unit < 0x20 || unit == 0x7F", "unit < 0x20",
     "DEL stands unescaped in a wide text"),
    ("inspector/widequote.cpp", "ishighsurrogate(unit) && i + 1 < count &&",
     "ishighsurrogate(unit) &&", "a high surrogate at a text's end pairs with what lies beyond"),
    ("inspector/processes.cpp", "wow64 || !calls.system64 ? grammar::bits32",
     "!calls.system64 ? grammar::bits32", "a WOW64 process shows as 64-bit"),
    ("inspector/reports.cpp", "if (endline || kind != reportkind::plain)", "if (endline)",
     "the extended report has no end line"),
    ("inspector/useratoms.cpp", "<= 0)", "< 0)", "every user atom index is listed, named or not"),
    # platform/
    ("platform/posix/memory.cpp", "lowestreadable = 0x10000;", "lowestreadable = 0x1000;",
     "atom values from 0x1000 up are probed as addresses"),
    ("platform/posix/widetext.h", "std::size_t room = static_cast<std::size_t>(size) - 1;",
     "std::size_t room = static_cast<std::size_t>(size);",
     "window texts overrun the buffer by their terminator"),
    ("platform/posix/atoms.cpp", "if (value >= firststring)\n        return {nameform::invalid",
     "if (value > firststring)\n        return {nameform::invalid",
     "the atom 0xC000 counts as an integer atom"),
    ("text/formatemit.h",
     "const char* alphabet = form.upper ? hexdigitsupper : hexdigits;",
     "const char* alphabet = hexdigitsupper;", "hex output in upper case"),
    ("text/formatemit.h", "if (width > total && !s.minus && s.zero && s.precision < 0) {",
     "if (width > total && !s.minus && s.zero) {", "a precision no longer turns off the 0 flag"),
    # The vector paths: each runs at the level that a test forces, or the best one here.
    ("text/hexcolumns.cpp", "_mm_cmplt_epi8(shifted, _mm_set1_epi8(-33))",
     "_mm_cmplt_epi8(shifted, _mm_set1_epi8(-34))",
     "the SSE2 character column shows '~' as '.'"),
    ("text/hexcolumns.cpp",
     "__m256i keep = _mm256_cmpgt_epi8(_mm256_set1_epi8(-33), shifted);\n"
     "        __m256i out",
     "__m256i keep = _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), shifted);\n"
     "        __m256i out",
     "the AVX2 character column shows byte 127 as itself"),
    ("text/hexcolumns.cpp", "_mm256_permute2x128_si256(u.c, u.a, 0x30)",
     "_mm256_permute2x128_si256(u.c, u.a, 0x20)",
     "a run of 32 units shows units 16-21 as a copy of units 0-5"),
    ("text/hexcolumns.cpp", "writehex32(line[1], address + 16);",
     "writehex32(line[1], address + 32);",
     "every second line of a 16-byte dump shows the address of the line after it"),
    ("text/hexcolumns.cpp", "    lines &= ~std::size_t(1);\n", "",
     "an odd number of whole lines leaves the last one unwritten"),
    ("text/simd.cpp", "simdcurrent.store(wanted < best ? wanted : best",
     "simdcurrent.store(wanted",
     "a level that the processor lacks is used, and the program dies of an illegal "
     "instruction"),
    ("text/escapespans.cpp",
     "__m128i ok = _mm_cmplt_epi8(shifted, _mm_set1_epi8(-33));",
     "__m128i ok = _mm_cmplt_epi8(shifted, _mm_set1_epi8(-32));",
     "the SSE2 span copy takes byte 127 into a quoted run"),
    ("text/escapespans.cpp", "_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\\\\')));",
     "_mm256_cmpeq_epi8(x, _mm256_set1_epi8('/')));",
     "the AVX2 span copy takes a backslash into a run unescaped"),
    ("text/escapespans.cpp", "    if (count < static_cast<int>(sizeof excluded))\n"
     "        excluded[count++] = b;\n    else\n        vector = false;\n",
     "    if (count < static_cast<int>(sizeof excluded))\n        excluded[count++] = b;\n",
     "past the vector path's excluded bytes, bytes of the escape set are copied unescaped"),
    ("text/casefold.cpp", "(low + (0x80 - 'Z' - 1) * lowbits)", "(low + (0x80 - 'Z') * lowbits)",
     "the word path does not lower-case Z"),
    ("text/casefold.cpp", "__m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));",
     "__m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 25)));",
     "the SSE2 path does not fold Z"),
    ("text/casefold.cpp",
     "__m256i letter = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);",
     "__m256i letter = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 27)), shifted);",
     "the AVX2 comparison takes '[' and '{' as one letter"),
    ("text/casefold.cpp", "    if (i < n)\n        fold(p + n - 8);\n", "",
     "the last bytes of a text of 9 to 15 bytes are not lower-cased"),
    ("text/casefold.cpp", "    if (i < n)\n        fold32at(p + n - 32);\n", "",
     "the last bytes of a long text are not lower-cased on AVX2"),
    ("text/casefold.cpp", "    unsigned stop = stopbits16(passes16(x, y));\n    if (stop == 0)\n        return order(p[m], q[m]);",
     "    unsigned stop = stopbits16(passes16(x, y));\n    if (stop == 0)\n        return 0;",
     "a text of 8 to 15 bytes compares equal to a longer one that it begins"),
    ("text/casefold.cpp", "        if (stopbits16(_mm_min_epu8(first, second)) || i + 32 == m)",
     "        if (i + 32 == m)",
     "on SSE2 a difference before the last 32 bytes of a long text goes unseen"),
    # The formatter: floating conversions and length modifiers.
    ("text/formatfloat.cpp", "if (std::signbit(value))", "if (value < 0)",
     "-0.0 prints without its sign"),
    ("text/formatfloat.cpp",
     "    else if (request.plus)\n        text.sign = '+';\n"
     "    else if (request.space)\n        text.sign = ' ';\n",
     "    else if (request.space)\n        text.sign = ' ';\n"
     "    else if (request.plus)\n        text.sign = '+';\n",
     "\"% +f\" gives a blank instead of '+'"),
    ("text/formatfloat.cpp", "if (hash && std::find(buffer, mark, '.') == mark)", "if (hash)",
     "'#' adds a second decimal point"),
    ("text/formatfloat.cpp", "if (exponent >= -4 && exponent < precision) {",
     "if (exponent > -4 && exponent < precision) {", "\"%#g\" of 0.0001 takes the e-form"),
    ("text/formatfloat.cpp", "text.prefix = request.conversion == 'A' ? \"0X\" : \"0x\";",
     "text.prefix = \"0x\";", "\"%A\" prints a lower-case 0x"),
    ("text/formatfloat.cpp",
     "        text.zeros = static_cast<std::uint64_t>(precision - used);\n"
     "        marker = conversion == 'f' ? 0 : 'e';",
     "        marker = conversion == 'f' ? 0 : 'e';",
     "a precision past the digits of the type loses its zeros"),
    ("text/formatemit.h", "if (t.finite && s.zero && !s.minus && width > total)",
     "if (s.zero && !s.minus && width > total)", "\"%05f\" of infinity prints 00inf"),
    ("text/format.cpp", "return static_cast<signed char>(va_arg(ap, int));",
     "return static_cast<unsigned char>(va_arg(ap, int));", "\"%hhd\" of -1 prints 255"),
    ("text/format.cpp", "return static_cast<short>(va_arg(ap, int));",
     "return va_arg(ap, int);", "\"%hd\" of 65535 prints 65535"),
    ("text/format.cpp", "return static_cast<unsigned short>(va_arg(ap, unsigned int));",
     "return va_arg(ap, unsigned int);", "\"%hx\" of 0x12345 prints 12345"),
    ("text/formatdirective.h", "        ++p;\n        return lengthmod::hh;",
     "        ++p;\n        return lengthmod::h;", "\"%hhd\" of 300 prints 300"),
    ("text/formatdirective.h",
     "if (p[0] == C('3') && p[1] == C('2')) {\n            p += 2;",
     "if (p[0] == C('3') && p[1] == C('2')) {\n            p += 1;",
     "\"%I32d\" prints the directive instead of the number"),
    ("text/formatdirective.h", "        return lengthmod::z;\n    default:",
     "        return lengthmod::none;\n    default:", "\"%Iu\" of a size_t past 32 bits is cut"),
    ("text/formatdirective.h",
     "        if (!isintegerconversion(p[1]))\n            return lengthmod::none;\n", "",
     "\"%Z\" of a counted text no longer prints it"),
    # The log switching and the Linux mutex.
    ("diag/logfile.cpp", "if (result == WAIT_OBJECT_0 && iscurrent(generation))",
     "if (result == WAIT_OBJECT_0)",
     "a writer that waited across a switch writes to the old log"),
    ("diag/logfile.cpp",
     "    DWORD result = WaitForSingleObject(old, INFINITE);\n"
     "    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)\n        ReleaseMutex(old);\n",
     "",
     "a switch does not wait for the text under way, so two texts interleave"),
    ("diag/logfile.cpp", "        if (last)\n            CloseHandle(mutex);\n", "",
     "the mutex of a log name that was switched away is never closed"),
    ("diag/logfile.cpp", "if (result == WAIT_OBJECT_0 && iscurrent(generation))",
     "if ((result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) && iscurrent(generation))",
     "a text is appended after one that an ended thread left unfinished"),
    ("diag/logfile.cpp",
     "    if (generation == loggeneration)\n        debugflags |= debugtologfile;",
     "    debugflags |= debugtologfile;",
     "a switch on that a later switch overtook turns the log back on"),
    ("diag/logfile.cpp", "        mutex = CreateMutexA(nullptr, TRUE, nullptr);",
     "        mutex = CreateMutexA(nullptr, FALSE, nullptr);",
     "writers of a new log name start before the text under the old one ends"),
    ("platform/posix/mutex.cpp", "        object->abandoned = false;\n        return WAIT_ABANDONED;",
     "        return WAIT_ABANDONED;", "every later owner of a mutex is told it was abandoned"),
    ("platform/posix/mutex.cpp",
     "    waiter* next = object.waiters.front();\n    object.waiters.pop_front();",
     "    waiter* next = object.waiters.back();\n    object.waiters.pop_back();",
     "a released mutex goes to the newest waiter, not the longest one"),
    ("platform/posix/mutex.cpp",
     "if (object->depth == 0 || object->owner != std::this_thread::get_id()) {",
     "if (object->depth == 0) {", "a thread releases a mutex that another thread owns"),
    ("platform/posix/mutex.cpp", "    if (--object->depth > 0)\n        return TRUE;",
     "    if (--object->depth > 1)\n        return TRUE;",
     "a mutex taken twice is handed over at the first release"),
    # report/: the reader, the true parent, the JSON fields and the diff.
    ("report/parser.cpp", "        w->title = title_.substr(1);", "        w->title = title_;",
     "a title without a closing quote keeps its opening one"),
    ("report/parser.cpp",
     "            if (!text.empty() && text.back() == '\\r')\n                text.pop_back();\n",
     "", "an error text of a CRLF report keeps its carriage return"),
    ("report/parser.cpp", "if (local ? (sawlocal_ || sawglobal_) : sawglobal_)",
     "if (local ? sawlocal_ : sawglobal_)", "local atoms after the global ones are not reported"),
    ("report/relisting.cpp", "    if (same)\n        return;\n", "    return;\n",
     "a window listed differently twice is not reported"),
    ("report/relisting.cpp",
     "!listing_.differs && listing_.cursor == firsttexts_[index].size()", "!listing_.differs",
     "a later listing that stops short of the first one's lines is not reported"),
    ("report/relisting.cpp", "        if (indent != 0 || !repeats(body))", "        if (!repeats(body))",
     "an indented description line of a later listing is counted as placed"),
    # The extended report's sections as the reader reads them.
    ("report/extendedforms.cpp", "(after.empty() || after[0] == ' ')", "true",
     "a negative rectangle of the windows section reads as a failed call"),
    ("report/extendedforms.cpp", "                return false; // a control character, 0x7F, or no UTF-8",
     "                used = 1;",
     "a wide text of bytes that are no UTF-8 is taken"),
    ("report/find.cpp", "        visible[index] = w.hasstate\n", "        visible[index] = true\n",
     "the visibility of a plain report is taken from an empty windows line"),
    ("report/find.cpp", ": parentvisible && w.haswindowinfo &&", ": w.haswindowinfo &&",
     "a shown child of a hidden window of a plain report is visible"),
    ("report/windowstates.cpp", "            s.enabled = (style & wsdisabled) == 0;",
     "            s.enabled = true;", "a window with WS_DISABLED of a plain report is enabled"),
    ("report/windowstates.cpp", "0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00)",
     "0x10000 + ((code - 0xd800) << 10) + low",
     "an escaped surrogate pair decodes to another character"),
    ("report/relisting.cpp", "digests_[index] = digestof(firsttexts_[index]);", "",
     "a window listed again after another top-level window is always listed differently"),
    ("report/parser.cpp", "if (readidsline(line, ids) && w != nullptr && ids.handle == w->handle)",
     "if (readidsline(line, ids) && w != nullptr)",
     "a title line that looks like another window's ids line ends the title"),
    ("report/windowblock.cpp",
     "        w.depth = level;\n        w.parent = holder.handle;\n    }\n    // A top",
     "        w.depth = level;\n    }\n    // A top",
     "a window keeps the parent of its first listing, not of the deepest"),
    ("report/assemble.cpp", "            model.windows[i].parent = 0;\n", "",
     "a window detached to the top keeps a parent in the JSON"),
    ("report/assemble.cpp", "global.find(cls.hasnameatom ? cls.nameatom : cls.atom)",
     "global.find(cls.atom)", "a class named by its own atom shows the class atom's name"),
    ("report/tojson.cpp", "        w_.Uint(w.pid);\n        key(\"tid\");\n        w_.Uint(w.tid);",
     "        w_.Uint(w.tid);\n        key(\"tid\");\n        w_.Uint(w.pid);",
     "the JSON swaps pid and tid"),
    ("report/tojson.cpp", "            rect(i.client);", "            rect(i.window);",
     "the JSON client rectangle is the window's"),
    ("report/tojson.cpp", "p.nameform == namekind::atom ? \"atom\" : \"text\"",
     "p.nameform == namekind::text ? \"atom\" : \"text\"", "the JSON name kinds are swapped"),
    ("report/tojson.cpp", "            if (p.cut) {", "            if (false) {",
     "a cut property value is not marked in the JSON"),
    ("report/jsonstream.h", "    stream.blanks(std::min(count, jsonindentmost));",
     "    stream.blanks(count);", "the JSON indent grows with the depth"),
    ("report/tojson.cpp", "            if (at.next == children.size()) {",
     "            if (at.next + 1 >= children.size()) {", "the JSON leaves out the last child"),
    ("report/linesplitter.cpp", "        if (partial_.size() == linelimit) {",
     "        if (false) {", "a line without its end is held whole"),
    ("report/tojson.cpp", "if (w.wndextra.present && allzero(w.wndextra))",
     "if (w.wndextra.present)", "window extra bytes with data count as the tool's fill"),
    ("report/diff.cpp", "    return a.pid == b.pid && classkey(a) == classkey(b);",
     "    return classkey(a) == classkey(b);",
     "a handle reused by another process's window shows as one window changed"),
    ("report/diff.cpp", "return !sameparent || !same(shifted(old, from.first, from.second),",
     "return !sameparent || !same(old, now) || !same(shifted(old, from.first, from.second),",
     "a child that moved with its parent shows as moved"),
    ("report/diff.cpp", "            if (!kept[i])\n", "            if (false)\n",
     "a change of Z-order goes unseen"),
    ("report/diff.cpp", "            if (seen[key]++ >= used[key])",
     "            if (seen[key]++ > used[key])", "a removed second property of a name goes unseen"),
    ("report/diff.cpp", "return std::make_pair(x.index, x.name);",
     "return std::make_pair(x.index, std::string());", "a renamed atom goes unseen"),
    ("report/reportparser.cpp", "            if (current_.startsnext(line))",
     "            if (false)", "the reports of a series read as one"),
    ("report/reportparser.cpp",
     "if (content_ < judgedafter && std::memchr(text.data(), '\\0', text.size()) != nullptr) {",
     "if (false) {", "binary data is read as lines of a report"),
    ("report/parser.cpp", "        if (listing_.active && !listing_.first)\n            listing_.active = false;\n",
     "", "a report cut inside a window listed again blames the desktop"),
    ("report/parser.cpp", "        model_.placed += titlelines_.size();\n", "",
     "a report of titles with many line breaks is taken for no report"),
    ("report/codepage.cpp", "        if (c == '\\\\') {\n            out += \"\\\\\\\\\";",
     "        if (false) {\n            out += \"\\\\\\\\\";", "a backslash in a title is not escaped"),
    # view/: desksnap-view's one checked output writer, and the page's document.
    ("view/output.cpp", "    int error = buffer.error();", "    int error = 0;",
     "a write to a full disk or a closed pipe is told as a success"),
    ("view/output.cpp", "    write(out);\n    out.flush();\n", "    write(out);\n",
     "the last buffer of output goes out unchecked at exit"),
    ("view/viewmain.cpp", "    std::signal(SIGPIPE, SIG_IGN);\n", "",
     "a reader of the pipe that has gone ends the program without a word"),
    ("view/cmd_diff.cpp", "settings.status = !written ? 2 : changes.empty() ? 0 : 1;",
     "settings.status = changes.empty() ? 0 : 1;", "a diff that could not be written exits 1"),
    ("report/pagedocument.cpp", "        writer_.Uint64(w.children.size());",
     "        writer_.Uint64(w.children.empty() ? 0 : 1);",
     "the page's tree keeps only the first child of each window"),
    ("report/pagedocument.cpp", "            stack.insert(stack.end(), w.children.rbegin(), w.children.rend());",
     "            stack.insert(stack.end(), w.children.begin(), w.children.end());",
     "the page lists the children of a window in the reverse order"),
    ("report/pagedocument.cpp", "        styles_.index(namestext(i.style, stylenames(i.style)));",
     "        styles_.index(namestext(i.style, exstylenames(i.style)));",
     "the page names a style by the extended styles' names"),
    ("report/htmlpage.cpp", "    } else if (lead_ == 1 && c == '\\x80') {", "    } else if (c == '\\x80') {",
     "a byte 0x80 after any byte starts a line separator in the page's data"),
    ("codec/pack.cpp", "            cut();\n            bufputbytes", "            bufputbytes",
     "'B' bytes land before the fields packed ahead of them"),
    ("diag/debughexdump.cpp", "debugoutputlength(text, cut);", "debugoutputlength(text, length);",
     "a dump line past the text limit reaches standard output whole"),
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
        shutil.copymode(source, target)  # the scripts stay executable


def build(builddir, jobs):
    # The unit tests and the two programs that the command-line tests run.
    return run(["cmake", "--build", builddir, "--target", "desksnap_tests", "desksnap-view",
                "desksnap", "-j", str(jobs)])


def keepdevices():
    """Puts /dev/full back when a fault let a test replace it with a file.

    The tests write to /dev/full to see a full disk. A fault in how an output is written in
    place may rename a file over it, and as root that replaces the device for every later test
    and program of the machine. A killed fault of that kind is still killed.
    """
    import stat
    try:
        if stat.S_ISCHR(os.stat("/dev/full").st_mode):
            return
        if os.geteuid() == 0:
            os.remove("/dev/full")
            os.mknod("/dev/full", 0o666 | stat.S_IFCHR, os.makedev(1, 7))
            os.chmod("/dev/full", 0o666)
    except OSError:
        pass


def runtests(builddir, jobs):
    """(passed, names of failed tests)."""
    try:
        result = run(["ctest", "--test-dir", builddir, "-j", str(jobs), "--timeout", "60"],
                     timeout=1800)
    except subprocess.TimeoutExpired:
        keepdevices()
        return False, ["(ctest timed out)"]
    keepdevices()
    # Only the list of failures names failed tests; a skipped one is listed apart.
    failures = result.stdout.partition("The following tests FAILED:")[2]
    failed = re.findall(r"^\s*\d+ - (\S+) \((?!Skipped)", failures, re.M)
    return result.returncode == 0, failed


def load_set(name):
    """(mutations, area of each): the pass's own list, or a list kept in a file of its own.

    A list kept apart names its areas by comments of the form `# AREA: name` before the
    mutations of each group; a mutation of the own list is of the area of its folder.
    """
    if name == "own":
        return MUTATIONS, [path.split("/")[0] for path, _, _, _ in MUTATIONS]
    import ast
    # NAME is scripts/NAMEmutants.py; NAME ending in a number N is scripts/NAMEmutantsN.py
    # (blind2: blindmutants2.py).
    stem, number = re.fullmatch(r"(.*?)(\d*)", name).groups()
    listfile = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            f"{stem}mutants{number}.py")
    with open(listfile) as f:
        source = f.read()
    tree = ast.parse(source)
    node = next(n.value for n in tree.body if isinstance(n, ast.Assign)
                and any(getattr(t, "id", "") == "MUTATIONS" for t in n.targets))
    mutations = ast.literal_eval(node)
    marks = [(number, m.group(1).strip()) for number, line in enumerate(source.splitlines(), 1)
             for m in [re.match(r"\s*# AREA:\s*(.+)", line)] if m]
    areas = []
    for element in node.elts:
        before = [area for line, area in marks if line < element.lineno]
        areas.append(before[-1] if before else "(no area)")
    return mutations, areas


class Scratch:
    """A scratch copy of the tree with a sanitizer build of its own."""

    def __init__(self, repo, top, jobs, windowsbuild=None):
        self.repo = repo
        self.scratch = os.path.join(top, "src")
        self.builddir = os.path.join(top, "build")
        self.jobs = jobs
        self.windowsbuild = windowsbuild  # set: the page tests run instead of ctest
        os.makedirs(self.scratch, exist_ok=True)
        copytree(repo, self.scratch)

    def prepare(self):
        """None when the unmutated tree builds and passes, else what went wrong."""
        if not os.path.exists(os.path.join(self.builddir, "build.ninja")):
            result = run(["cmake", "-S", self.scratch, "-B", self.builddir, "-G", "Ninja",
                          "-DCMAKE_BUILD_TYPE=Debug", "-DDESKSNAP_SANITIZE=ON"])
            if result.returncode != 0:
                return result.stdout
        result = build(self.builddir, self.jobs)
        if result.returncode != 0:
            return "the unmutated tree does not build:\n" + result.stdout[-3000:]
        passed, failed = self.tests()
        if not passed:
            return "the unmutated tree fails its tests: " + " ".join(failed)
        return None

    def tests(self):
        if self.windowsbuild:
            return runpagetests(self.repo, self.scratch, self.builddir, self.windowsbuild)
        return runtests(self.builddir, self.jobs)

    def trial(self, mutation):
        """(verdict, detail) of one mutation; the file is restored afterwards."""
        path, old, new, _ = mutation
        target = os.path.join(self.scratch, path)
        with open(target) as f:
            original = f.read()
        try:
            with open(target, "w") as f:
                f.write(original.replace(old, new))
            result = build(self.builddir, self.jobs)
            if result.returncode != 0:
                return "no build", result.stdout.strip().splitlines()[-1:]
            passed, failed = self.tests()
            if passed:
                return "SURVIVED", []
            return "killed", failed[:3] + (["..."] if len(failed) > 3 else [])
        finally:
            with open(target, "w") as f:
                f.write(original)


def runpagetests(repo, scratch, builddir, windowsbuild):
    """(passed, failed) of the page tests: the scratch tree's page scripts, built into its
    desksnap-view, in a browser, on the reports of the Windows build under Wine."""
    script = (f'source "{repo}/scripts/wine-env.sh"; wine_start; '
              f'tests/page/run.sh "{windowsbuild}" "{builddir}/desksnap-view"; status=$?; '
              f'wine_stop; exit $status')
    try:
        result = run(["bash", "-c", script], cwd=scratch, timeout=900)
    except subprocess.TimeoutExpired:
        return False, ["(page tests timed out)"]
    failed = re.findall(r"^not ok \d+ - (.+)$", result.stdout, re.M)
    return result.returncode == 0, failed or ([] if result.returncode == 0 else ["page"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true", help="print the mutations and stop")
    parser.add_argument("--check", action="store_true",
                        help="only check that every mutation still matches the code")
    parser.add_argument("--only", help="comma-separated numbers of the mutations to run")
    parser.add_argument("--set", default="own",
                        help="which list: own (this file's), or NAME for scripts/NAMEmutants.py "
                        "(NAME ending in a number N: scripts/NAMEmutantsN.py)")
    parser.add_argument("--area", help="only the mutations of areas whose name holds this text")
    parser.add_argument("--parallel", type=int, default=1,
                        help="scratch trees that run mutations side by side (default 1)")
    parser.add_argument("--jobs", type=int, default=4,
                        help="build and test jobs of each scratch tree (default 4)")
    parser.add_argument("--dir", default="build/mutation", help="scratch tree and build")
    parser.add_argument("--page", metavar="WINDOWSBUILD",
                        help="run the page tests (tests/page/run.sh, under Wine with the reports "
                        "of this Windows build) instead of the unit tests")
    args = parser.parse_args()

    mutations, areas = load_set(args.set)
    if args.list:
        for number, (path, _, _, what) in enumerate(mutations, 1):
            print(f"{number:3d}  [{areas[number - 1]}] {path}: {what}")
        return 0
    chosen = list(range(1, len(mutations) + 1))
    if args.only:
        chosen = [int(n) for n in args.only.split(",")]
    if args.area:
        chosen = [n for n in chosen if args.area in areas[n - 1]]

    repo = run(["git", "rev-parse", "--show-toplevel"]).stdout.strip()
    top = os.path.join(repo, args.dir)
    if args.set != "own":
        top += "-" + args.set
    # Every mutation must still match the code exactly once, or the list is stale.
    stale = []
    for number in chosen:
        path, old, _, _ = mutations[number - 1]
        with open(os.path.join(repo, path)) as f:
            if f.read().count(old) != 1:
                stale.append(f"{number} {path}")
    if stale:
        print("mutations that no longer match the code exactly once:", *stale, sep="\n  ")
        return 2
    if args.check:
        print(f"all {len(chosen)} mutations match the code")
        return 0

    # The page tests share the checkout's Wine prefix, which a run ends: one tree at a time.
    count = 1 if args.page else max(1, min(args.parallel, len(chosen)))
    windowsbuild = os.path.abspath(args.page) if args.page else None
    trees = [Scratch(repo, top if count == 1 else f"{top}-{k}", args.jobs, windowsbuild)
             for k in range(count)]
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(count) as pool:
        problems = [p for p in pool.map(Scratch.prepare, trees) if p]
    if problems:
        print(problems[0])
        return 2

    import queue
    import threading
    waiting = queue.Queue()
    for number in chosen:
        waiting.put(number)
    verdicts = {}
    printing = threading.Lock()

    def worker(tree):
        while True:
            try:
                number = waiting.get_nowait()
            except queue.Empty:
                return
            started = time.time()
            verdict, detail = tree.trial(mutations[number - 1])
            verdicts[number] = verdict
            path, _, _, what = mutations[number - 1]
            with printing:
                print(f"{number:3d} {verdict:8s} {path}: {what} ({time.time() - started:.0f}s)"
                      + (f"  [{' '.join(detail)}]" if detail else ""), flush=True)

    threads = [threading.Thread(target=worker, args=(tree,)) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    killed = [n for n in chosen if verdicts.get(n) == "killed"]
    survived = [n for n in chosen if verdicts.get(n) == "SURVIVED"]
    broken = [n for n in chosen if verdicts.get(n) == "no build"]
    print("\nby area:        mutants  killed  survived  rate")
    for area in dict.fromkeys(areas[n - 1] for n in chosen):
        mine = [n for n in chosen if areas[n - 1] == area]
        k = sum(1 for n in mine if n in killed)
        s = sum(1 for n in mine if n in survived)
        rate = f"{100.0 * k / (k + s):5.1f}%" if k + s else "    -"
        print(f"  {area:20s} {len(mine):4d} {k:7d} {s:9d}  {rate}")
    tried = len(killed) + len(survived)
    print(f"\nkilled {len(killed)} of {tried}, survived {len(survived)}"
          + (f", did not build {len(broken)}" if broken else ""))
    if tried:
        print(f"kill rate {100.0 * len(killed) / tried:.1f}%")
    if survived:
        print("survivors:", ", ".join(str(n) for n in sorted(survived)))
    if broken:
        print("did not build:", ", ".join(str(n) for n in sorted(broken)))
    # The scratch builds are left in place for the next run; they live under build/.
    return 0 if not broken else 1


if __name__ == "__main__":
    sys.exit(main())
