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
inline constexpr std::string_view windowhandleprefix = "  wnd";
inline constexpr std::string_view windowleadend = " : ";
inline constexpr std::string_view tidprefix = "tid=";
inline constexpr std::string_view pidprefix = " pid=";
inline constexpr std::string_view titleseparator = " ";
inline constexpr std::string_view classprefix = "class ";
inline constexpr std::string_view moduleprefix = "module ";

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

} // namespace grammar
