// The report's grammar, written once: every literal, width and limit of the report's lines. The
// inspector writes its lines with the formats below and the reader recognises them with the
// pieces they are joined from, so that the two sides cannot drift apart. Header-only and built
// on the standard library alone, so that the inspector includes it without linking the reader.
//
// Forms are given as printf formats of the system's dialect: "%*s" with an empty text indents,
// handles and ids are "%08lx", atoms and counts "%04x", indices "%02d".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace grammar {

// The pieces `parts` joined into one constant text that ends in a NUL, so that a writer passes
// it as a format (`text.data()`) and a reader compares with `view`.
template <const std::string_view&... parts> struct joined {
    static constexpr std::size_t size = (parts.size() + ... + 0);
    static constexpr std::array<char, size + 1> make() {
        std::array<char, size + 1> out{};
        std::size_t at = 0;
        for (std::string_view part : {parts...})
            for (char c : part)
                out[at++] = c;
        return out;
    }
    static constexpr std::array<char, size + 1> text = make();
    static constexpr std::string_view view{text.data(), size};
};

// ---- Layout of every line ----

// The most characters of one line: a longer text is cut there and loses its line end, so the
// next text of the report goes on behind it on the same line.
inline constexpr std::size_t linelimit = 16384;
// Blanks per nesting level of the window tree.
inline constexpr std::size_t indentwidth = 3;
// Digits of the number forms: handles, ids and 32-bit values; atoms and counts; the least of an
// index (a larger index takes more).
inline constexpr std::size_t handledigits = 8;
inline constexpr std::size_t atomdigits = 4;
inline constexpr std::size_t indexdigits = 2;

inline constexpr std::string_view lineend = "\n";
inline constexpr std::string_view indentfield = "%*s";
inline constexpr std::string_view handlefield = "%08lx";
inline constexpr std::string_view atomfield = "%04x";
inline constexpr std::string_view indexfield = "%02d";
inline constexpr std::string_view textfield = "%s";
inline constexpr std::string_view widetextfield = "%ls";

// ---- Section headers ----
// "\n\n" + 24 hyphens + the name + ":" + "\n\n". The reader meets the header as one line,
// `...line` below, between empty lines.

inline constexpr std::string_view sectionbreak = "\n\n";
inline constexpr std::string_view sectionrule = "------------------------";
inline constexpr std::string_view sectionnameend = ":";

template <const std::string_view& name> struct section {
    static constexpr std::string_view line = joined<sectionrule, name, sectionnameend>::view;
    static constexpr const char* header =
        joined<sectionbreak, sectionrule, name, sectionnameend, sectionbreak>::text.data();
};

inline constexpr std::string_view localatomsname = "local atoms";
inline constexpr std::string_view globalatomsname = "global atoms";
inline constexpr std::string_view localatomsline = section<localatomsname>::line;
inline constexpr std::string_view globalatomsline = section<globalatomsname>::line;
inline constexpr const char* localatomsheader = section<localatomsname>::header;
inline constexpr const char* globalatomsheader = section<globalatomsname>::header;

// ---- The window tree ----
// Every line but the description's is indented by `indentwidth` blanks per level.

// Blocks: "children of wndXXXXXXXX {" (the parent) and "properties of wndXXXXXXXX {" at the
// window's own level, each closed by "}" there.
inline constexpr std::string_view childrenprefix = "children of wnd";
inline constexpr std::string_view propertiesprefix = "properties of wnd";
inline constexpr std::string_view blockopen = " {";
inline constexpr std::string_view blockclose = "}";
inline constexpr const char* childrenheaderformat =
    joined<indentfield, childrenprefix, handlefield, blockopen, lineend>::text.data();
inline constexpr const char* propertiesheaderformat =
    joined<indentfield, propertiesprefix, handlefield, blockopen, lineend>::text.data();
inline constexpr const char* blockcloseformat =
    joined<indentfield, blockclose, lineend>::text.data();

// The lead of a window's three lines: "winNN  wndXXXXXXXX : ", then "tid=... pid=... TITLE",
// "class CLASSTEXT" or "module MODULETEXT".
inline constexpr std::string_view windowprefix = "win";
// The index of a block's first window, as `indexfield` writes 0.
inline constexpr std::string_view firstindex = "00";
inline constexpr std::string_view windowhandleprefix = "  wnd";
inline constexpr std::string_view windowleadend = " : ";
inline constexpr std::string_view tidprefix = "tid=";
inline constexpr std::string_view pidprefix = " pid=";
inline constexpr std::string_view titleseparator = " ";
inline constexpr std::string_view classprefix = "class ";
inline constexpr std::string_view moduleprefix = "module ";

// A block's first window line begins "win00  wnd".
inline constexpr std::string_view firstwindowlead =
    joined<windowprefix, firstindex, windowhandleprefix>::view;

namespace detail {
inline constexpr std::string_view windowlead =
    joined<indentfield, windowprefix, indexfield, windowhandleprefix, handlefield,
           windowleadend>::view;
}
inline constexpr const char* windowlineformat =
    joined<detail::windowlead, tidprefix, handlefield, pidprefix, handlefield, titleseparator,
           textfield, lineend>::text.data();
inline constexpr const char* classlineformat =
    joined<detail::windowlead, classprefix, textfield, lineend>::text.data();
inline constexpr const char* modulelineformat =
    joined<detail::windowlead, moduleprefix, textfield, lineend>::text.data();

// Texts of the window lines: a title or module name in single quotes; "-" for no title.
inline constexpr std::string_view quote = "'";
inline constexpr std::string_view notitle = "-";
inline constexpr const char* quotedformat = joined<quote, textfield, quote>::text.data();

// The description, unindented: "hw=XXXXXXXX: pid=XXXXXXXX tid=XXXXXXXX", the records as
// " XXXXXXXX" units behind "wi:" and "wc:", and the extra bytes as " xx" units behind the count.
inline constexpr std::string_view idsprefix = "hw=";
inline constexpr std::string_view idspid = ": pid=";
inline constexpr std::string_view idstid = " tid=";
inline constexpr const char* idslineformat =
    joined<idsprefix, handlefield, idspid, handlefield, idstid, handlefield, lineend>::text.data();

// hexdump puts a blank before every unit, so the prefixes end in a blank and two follow them.
inline constexpr std::string_view unitlead = " ";
inline constexpr std::string_view windowinfoprefix = "wi: ";
inline constexpr std::string_view classinfoprefix = "wc: ";
inline constexpr const char* windowinfoformat =
    joined<windowinfoprefix, textfield, lineend>::text.data();
inline constexpr const char* classinfoformat =
    joined<classinfoprefix, textfield, lineend>::text.data();
// Units of 4 bytes: WINDOWINFO, and WNDCLASSEXA of a 32-bit and of a 64-bit writer.
inline constexpr std::size_t windowinfounits = 15;
inline constexpr std::size_t classinfounits = 12;
inline constexpr std::size_t classinfounits64 = 20;

inline constexpr std::string_view wndextraprefix = "wnd extra=";
inline constexpr std::string_view clsextraprefix = "cls extra=";
inline constexpr std::string_view extracountend = " ";
inline constexpr const char* wndextraformat =
    joined<wndextraprefix, atomfield, extracountend, textfield, lineend>::text.data();
inline constexpr const char* clsextraformat =
    joined<clsextraprefix, atomfield, extracountend, textfield, lineend>::text.data();

// The class text: "AAAA: 'name'", "AAAA: NNNN: 'name'" or "AAAA: NNNN", or a placeholder.
inline constexpr std::string_view fieldseparator = ": ";
inline constexpr const char* classnamedformat =
    joined<atomfield, fieldseparator, quote, textfield, quote>::text.data();
inline constexpr const char* classatomnamedformat =
    joined<atomfield, fieldseparator, atomfield, fieldseparator, quote, textfield, quote>::text
        .data();
inline constexpr const char* classatomformat =
    joined<atomfield, fieldseparator, atomfield>::text.data();

// Placeholders of the class and module texts.
inline constexpr std::string_view nowindowinfo = "-nowindowinfo-";
inline constexpr std::string_view noclassinfo = "-noclassinfo-";
inline constexpr std::string_view nowindowinfo2 = "-nowindowinfo2-";
inline constexpr std::string_view noclassinfo2 = "-noclassinfo2-";
inline constexpr std::string_view nomoduleinfo = "-nomoduleinfo-";
inline constexpr std::array<std::string_view, 4> classplaceholders = {nowindowinfo, noclassinfo,
                                                                      nowindowinfo2, noclassinfo2};

// Properties: "propertyNN NAME=VALUE" one level deeper than the window; "- no properties found"
// at the window's level when it has none. NAME is 'text' or the atom as eight hex digits; VALUE
// is eight hex digits, L'wide text', 'narrow text', or "XXXXXXXX: " and the escaped bytes.
inline constexpr std::string_view propertyprefix = "property";
inline constexpr std::string_view propertyindexend = " ";
inline constexpr std::string_view propertyequals = "=";
inline constexpr std::string_view noproperties = "- no properties found";
inline constexpr const char* propertylineformat =
    joined<indentfield, propertyprefix, indexfield, propertyindexend, textfield, propertyequals,
           textfield, lineend>::text.data();
inline constexpr const char* nopropertiesformat =
    joined<indentfield, noproperties, lineend>::text.data();
inline constexpr std::string_view wideprefix = "L";
inline constexpr const char* numberformat = joined<handlefield>::text.data();
inline constexpr const char* widevalueformat =
    joined<wideprefix, quote, widetextfield, quote>::text.data();
inline constexpr const char* bytesvalueformat = joined<handlefield, fieldseparator>::text.data();
// The bytes behind a bytes value: escapebytes of at most 16 bytes with these escapes, on one line.
inline constexpr std::string_view valueescapes = "\r\n\t\"'";
inline constexpr std::size_t valuesamplelimit = 16;

// ---- Error reports ----
// "ERROR: CONTEXT - TEXT" as the diagnostic facility writes it (the system's text ends in
// "\r\n" on Windows). A context that ends in a line break puts " - TEXT" on the next line.
inline constexpr std::string_view errorlead = "ERROR: ";
inline constexpr std::string_view errortextlead = " - ";
// The line itself: the context and the system's text, or "UNKNOWNERROR: 0x" and the code in
// hex when the system has no text for it.
inline constexpr std::string_view narrowtextfield = "%hs";
inline constexpr std::string_view unknownerror = "UNKNOWNERROR: 0x";
inline constexpr const char* errorlineformat =
    joined<errorlead, narrowtextfield, errortextlead, narrowtextfield, lineend>::text.data();
inline constexpr const char* unknownerrorformat =
    joined<errorlead, narrowtextfield, errortextlead, unknownerror, handlefield, lineend>::text
        .data();
inline constexpr std::string_view enumwindowscontext = "EnumWindows";
inline constexpr std::string_view enumchildprefix = "EnumChildWindows(";
inline constexpr std::string_view windowinfocontext = "GetWindowInfo(wnd";
inline constexpr std::string_view windowinfo2context = "GetWindowInfo#2(wnd";
inline constexpr std::string_view classinfocontext = "GetClassInfoEx(";
inline constexpr std::string_view classinfo2context = "GetClassInfoEx#2(";
inline constexpr std::string_view contextend = ")";
inline constexpr const char* enumwindowserror = joined<enumwindowscontext>::text.data();
inline constexpr const char* enumchilderror =
    joined<indentfield, enumchildprefix, handlefield, contextend, lineend>::text.data();
inline constexpr const char* windowinfoerror =
    joined<windowinfocontext, handlefield, contextend>::text.data();
inline constexpr const char* windowinfo2error =
    joined<windowinfo2context, handlefield, contextend>::text.data();
inline constexpr const char* classinfoerror =
    joined<classinfocontext, atomfield, contextend>::text.data();
inline constexpr const char* classinfo2error =
    joined<classinfo2context, atomfield, contextend>::text.data();

// ---- Atom listings ----
// "atom XXXX : NAME" and "globalatom XXXX : NAME".
inline constexpr std::string_view localatomprefix = "atom ";
inline constexpr std::string_view globalatomprefix = "globalatom ";
inline constexpr std::string_view atomseparator = " : ";
inline constexpr const char* localatomformat =
    joined<localatomprefix, atomfield, atomseparator, textfield, lineend>::text.data();
inline constexpr const char* globalatomformat =
    joined<globalatomprefix, atomfield, atomseparator, textfield, lineend>::text.data();

// ---- The start line ----
// A report written with any option (`--extended`, `--atoms`, `--every`, `-o`) begins with a
// line of its own, before everything else:
//   "desksnap report GRAMMAR YYYY-MM-DDTHH:MM:SSZ"
// GRAMMAR is the version of these line forms (`grammarversion`), the time is UTC, when the
// report began. A reader starts a new report at every start line: a report that has not
// reached its end line by then was cut (a killed writer stops mid-line), and is never merged
// with the next one. The report without arguments has no start line: its bytes stay as they were.
inline constexpr std::string_view startprefix = "desksnap report ";
inline constexpr unsigned grammarversion = 2;
inline constexpr std::string_view grammarversionfield = "%u";
inline constexpr std::string_view startfieldblank = " ";

// ---- The extended report ----
// `desksnap --extended` writes the sections above unchanged, then these, in this order: user
// atoms, processes, windows, snapshot, and the end line. `desksnap --atoms` writes the local
// and global atoms, then user atoms, processes, snapshot and the end line: no window tree and
// no windows section. Every report of a series (`--every`) ends in the end line, the plain one
// too, so that a report cut anywhere can be told from a whole one. A series is its reports
// back to back: the next one begins right behind the end line, with its window tree (or, of
// `--atoms`, its local atoms header).
//
// Field values of the lines below:
// - handles and ids "%08lx"; atoms and counts "%04x" (more digits when larger);
// - a flag is "0" or "1";
// - a rectangle is "L,T,R,B", four signed decimal numbers (right and bottom exclusive);
// - "-" stands for any value whose call failed, in place of the whole value;
// - a wide text (a title, a class name, a path, a name) is a quoted text in 7-bit ASCII: '"',
//   the text's characters, '"'. Bytes 0x20 to 0x7E stand for themselves, except '"' and '\',
//   written "\"" and "\\". Every other UTF-16 unit (below 0x20, 0x7F, and 0x80 up) is "\u" and
//   four lower-case hex digits of the unit; a character beyond U+FFFF is its surrogate pair, two
//   such escapes, and a half of no pair is its one unit. The form is a JSON string that uses no
//   other escapes, so the reader decodes it exactly, back to the same UTF-16 units, and the
//   sections survive any code page and a shell's ASCII-only pipe. (Reports written before
//   carried the UTF-8 bytes of every character from 0x80 up; the reader takes both.) A quoted
//   text ends at the first '"' that no backslash escapes; it holds no line break.
// A field is "name=value"; fields are separated by one blank, in the order given. Only a
// quoted value can hold a blank.
// A failed call that has no value to stand in for is an error report of its own line (see
// above): CreateToolhelp32Snapshot in the processes section, which then has no process
// lines, and EnumDisplayMonitors in the snapshot, before the monitor lines it gave.

inline constexpr std::string_view useratomsname = "user atoms";
inline constexpr std::string_view processesname = "processes";
inline constexpr std::string_view windowsname = "windows";
inline constexpr std::string_view snapshotname = "snapshot";
inline constexpr std::string_view endname = "end";
inline constexpr std::string_view useratomsline = section<useratomsname>::line;
inline constexpr std::string_view processesline = section<processesname>::line;
inline constexpr std::string_view windowsline = section<windowsname>::line;
inline constexpr std::string_view snapshotline = section<snapshotname>::line;
inline constexpr std::string_view endline = section<endname>::line;
inline constexpr const char* useratomsheader = section<useratomsname>::header;
inline constexpr const char* processesheader = section<processesname>::header;
inline constexpr const char* windowsheader = section<windowsname>::header;
inline constexpr const char* snapshotheader = section<snapshotname>::header;
// The end line is written as a header: "\n\n------------------------end:\n\n".
inline constexpr const char* endheader = section<endname>::header;

inline constexpr char widequote = '"';
inline constexpr char wideescape = '\\';
inline constexpr std::string_view wideunitescape = "\\u";
inline constexpr std::size_t wideunitdigits = 4;
inline constexpr std::string_view flagfield = "%d";
inline constexpr std::string_view rectfield = "%ld,%ld,%ld,%ld";
inline constexpr std::string_view failedvalue = "-";

// User atoms: "useratom XXXX : NAME" for every index from 0xC000 to 0xFFFF that
// GetClipboardFormatNameA names (registered messages, clipboard formats), NAME its bytes as it
// gives them, as in the other atom lines.
inline constexpr std::string_view useratomprefix = "useratom ";
inline constexpr const char* useratomformat =
    joined<useratomprefix, atomfield, atomseparator, textfield, lineend>::text.data();
inline constexpr unsigned firstuseratom = 0xC000;
inline constexpr unsigned lastuseratom = 0xFFFF;

// Processes, one line each, in the order of a Toolhelp snapshot:
//   "process PPPPPPPP : parent=PPPPPPPP threads=NNNN session=SSSSSSSS bits=B exe=EXE image=PATH"
// session "-" when it cannot be asked; B is "32", "64" or "-" (unknown); EXE is the quoted
// exe file name; PATH the quoted full image path, or "-" where the process does not open.
inline constexpr std::string_view processprefix = "process ";
inline constexpr std::string_view parentfield = "parent=";
inline constexpr std::string_view threadsfield = "threads=";
inline constexpr std::string_view sessionfield = "session=";
inline constexpr std::string_view bitsfield = "bits=";
inline constexpr std::string_view exefield = "exe=";
inline constexpr std::string_view imagefield = "image=";
inline constexpr std::string_view fieldblank = " ";
inline constexpr std::string_view bits32 = "32";
inline constexpr std::string_view bits64 = "64";
// The session, bits, exe and image values come preformatted as texts.
inline constexpr const char* processlineformat =
    joined<processprefix, handlefield, atomseparator, parentfield, handlefield, fieldblank,
           threadsfield, atomfield, fieldblank, sessionfield, textfield, fieldblank, bitsfield,
           textfield, fieldblank, exefield, textfield, fieldblank, imagefield, textfield,
           lineend>::text.data();

// The context of a failed snapshot of the processes; the section then has no process lines.
inline constexpr const char* processeserror = "CreateToolhelp32Snapshot";

// Windows, one line for each window handle of the tree, in the order of its first listing:
//   "window WWWWWWWW : owner=OOOOOOOO visible=F minimized=F maximized=F enabled=F
//    normal=RECT class=CLASS title=TITLE" (one line)
// owner from GetWindow(GW_OWNER), 00000000 for none; visible from IsWindowVisible (the
// window and all its ancestors shown), minimized IsIconic, maximized IsZoomed, enabled
// IsWindowEnabled; normal the restored rectangle of GetWindowPlacement, or "-"; CLASS the
// quoted GetClassNameW, or "-"; TITLE the quoted GetWindowTextW, "" when it gives nothing,
// read whole up to `titlelimit` characters: a longer one is cut there, and the line then ends
// in " titlecut=1" behind the title.
// A window destroyed while the report was written has "gone" in place of all its fields:
//   "window WWWWWWWW : gone"
inline constexpr std::string_view windowstateprefix = "window ";
inline constexpr std::string_view ownerfield = "owner=";
inline constexpr std::string_view visiblefield = "visible=";
inline constexpr std::string_view minimizedfield = "minimized=";
inline constexpr std::string_view maximizedfield = "maximized=";
inline constexpr std::string_view enabledfield = "enabled=";
inline constexpr std::string_view normalfield = "normal=";
inline constexpr std::string_view classfield = "class=";
inline constexpr std::string_view titlefield = "title=";
// The rectangle, class and title come preformatted as texts.
inline constexpr std::string_view titlecutfield = " titlecut=1";
inline constexpr std::string_view gonevalue = "gone";
inline constexpr int titlelimit = 32767;
namespace detail {
inline constexpr std::string_view windowstatefields =
    joined<windowstateprefix, handlefield, atomseparator, ownerfield, handlefield, fieldblank,
           visiblefield, flagfield, fieldblank, minimizedfield, flagfield, fieldblank,
           maximizedfield, flagfield, fieldblank, enabledfield, flagfield, fieldblank, normalfield,
           textfield, fieldblank, classfield, textfield, fieldblank, titlefield, textfield>::view;
}
inline constexpr const char* windowstateformat =
    joined<detail::windowstatefields, lineend>::text.data();
inline constexpr const char* windowstatecutformat =
    joined<detail::windowstatefields, titlecutfield, lineend>::text.data();
inline constexpr const char* windowgoneformat =
    joined<windowstateprefix, handlefield, atomseparator, gonevalue, lineend>::text.data();
inline constexpr const char* rectformat = joined<rectfield>::text.data();

// Snapshot, these lines in this order, then one monitor line per monitor:
//   "tool desksnap VERSION"
//   "time YYYY-MM-DDTHH:MM:SSZ"        UTC, when the report began
//   "computer NAME"                    quoted, or "-"
//   "session SSSSSSSS"                 of the tool's process, or "-"
//   "os MAJOR.MINOR.BUILD"             decimal, from RtlGetVersion, or "-"
//   "codepages ansi=ACP oem=OEMCP"     decimal
//   "screen RECT"                      the virtual screen
//   "monitor NN RECT work=RECT primary=F", NN from 00, or "monitor NN -" when its
//   information cannot be read
inline constexpr std::string_view toolprefix = "tool ";
inline constexpr std::string_view toolname = "desksnap";
inline constexpr std::string_view timeprefix = "time ";
inline constexpr std::string_view computerprefix = "computer ";
inline constexpr std::string_view sessionprefix = "session ";
inline constexpr std::string_view osprefix = "os ";
inline constexpr std::string_view codepagesprefix = "codepages ";
inline constexpr std::string_view ansifield = "ansi=";
inline constexpr std::string_view oemfield = " oem=";
inline constexpr std::string_view screenprefix = "screen ";
inline constexpr std::string_view monitorprefix = "monitor ";
inline constexpr std::string_view workfield = " work=";
inline constexpr std::string_view primaryfield = " primary=";
inline constexpr std::string_view timefield = "%04u-%02u-%02uT%02u:%02u:%02uZ";
inline constexpr std::string_view versionfield = "%lu.%lu.%lu";
inline constexpr std::string_view codepagefield = "%u";
inline constexpr const char* toollineformat =
    joined<toolprefix, textfield, titleseparator, textfield, lineend>::text.data();
inline constexpr const char* timelineformat = joined<timeprefix, timefield, lineend>::text.data();
inline constexpr const char* computerlineformat =
    joined<computerprefix, textfield, lineend>::text.data();
inline constexpr const char* sessionlineformat =
    joined<sessionprefix, textfield, lineend>::text.data();
inline constexpr const char* oslineformat = joined<osprefix, textfield, lineend>::text.data();
inline constexpr const char* osversionformat = joined<versionfield>::text.data();
inline constexpr const char* codepageslineformat =
    joined<codepagesprefix, ansifield, codepagefield, oemfield, codepagefield, lineend>::text
        .data();
inline constexpr const char* screenlineformat =
    joined<screenprefix, rectfield, lineend>::text.data();
inline constexpr const char* monitorlineformat =
    joined<monitorprefix, indexfield, fieldblank, rectfield, workfield, rectfield, primaryfield,
           flagfield, lineend>::text.data();
// The context of a failed monitor enumeration, reported before the monitors it gave.
inline constexpr const char* monitorserror = "EnumDisplayMonitors";
inline constexpr const char* monitorfailedformat =
    joined<monitorprefix, indexfield, fieldblank, failedvalue, lineend>::text.data();

// The start line (see above): the version, then the time as the snapshot's time line gives it.
inline constexpr const char* startlineformat =
    joined<startprefix, grammarversionfield, startfieldblank, timefield, lineend>::text.data();

} // namespace grammar
