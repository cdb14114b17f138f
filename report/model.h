// The model of one report: every window once, with its decoded records, its properties and the
// error reports written while it was described, the true parent links, and both atom tables.
// Texts stay the bytes of the report; they are decoded only when they are written out. The
// extended report's sections add the state of each window, the processes and the snapshot.
// Their wide texts (`quotedwide`) are kept as the report writes them, quotes included: that form
// is a JSON string, checked when it is read, and `widetext` decodes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace deskreport {

struct rectangle {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The 15 four-byte units of a "wi:" line, decoded.
struct windowinfo {
    std::uint32_t size = 0;
    rectangle window, client;
    std::uint32_t style = 0, exstyle = 0, status = 0;
    std::uint32_t borderx = 0, bordery = 0;
    std::uint16_t atom = 0, creatorversion = 0;
};

// A "wc:" line, decoded: 12 four-byte units from 32-bit Windows, 20 from the 64-bit Linux
// layer, whose pointer fields are 8 bytes wide.
struct classinfo {
    std::uint32_t size = 0, style = 0;
    std::uint64_t wndproc = 0;
    std::uint32_t clsextra = 0, wndextra = 0;
    std::uint64_t instance = 0, icon = 0, cursor = 0, brush = 0;
    std::uint64_t menuname = 0, classname = 0, smallicon = 0;
};

// The records of a report are held for every window at once: their small fields are of one
// byte and kept together, so that a record has no padding to speak of.
enum class valuekind : std::uint8_t { number, narrow, wide, bytes };
enum class namekind : std::uint8_t { text, atom };

struct property {
    std::string name;  // the text between the quotes, or the eight hex digits of an atom
    std::string value; // as the report renders it
    namekind nameform = namekind::text;
    valuekind kind = valuekind::number;
    bool cut = false; // the line was cut at the report's line limit
};

// Where the class name of a window came from.
enum class classsource : std::uint8_t { none, classinfo, globalatoms };

struct windowclass {
    bool hasatom = false, hasname = false;
    bool hasnameatom = false; // the class record named the class by `nameatom`
    classsource source = classsource::none;
    std::uint16_t atom = 0, nameatom = 0;
    std::string name;
    std::string placeholder; // "-noclassinfo-" and the like, else empty
};

// A wide text of the extended report as it is written: '"', the text, '"' (see grammar/grammar.h).
using quotedwide = std::string;

// A window's line of the extended report's windows section.
struct windowstate {
    std::uint32_t owner = 0; // 0 for none
    bool visible = false;    // the window and all its ancestors shown
    bool minimized = false, maximized = false, enabled = false;
    bool hasnormal = false, hasclass = false;
    bool titlecut = false; // the title is longer than the grammar's limit, and cut there
    bool gone = false;     // destroyed while the report was written: no other field is known
    rectangle normal;      // the restored rectangle
    quotedwide classname;  // as GetClassNameW gives it
    quotedwide title;      // as GetWindowTextW gives it
};

struct extrabytes {
    bool present = false;
    std::vector<unsigned char> bytes;
};

struct window {
    std::uint32_t handle = 0;
    std::uint32_t pid = 0, tid = 0;
    std::uint32_t parent = 0; // the true parent; 0 for a top-level window
    // Which of the title, the module and the two records below the report gives.
    bool hastitle = false, hasmodule = false, haswindowinfo = false, hasclassinfo = false;
    bool hasstate = false; // the extended report's windows section has a line of the window
    windowinfo info;
    classinfo cls;
    std::string title;  // without the quotes
    std::string module; // without the quotes
    extrabytes wndextra, clsextra;
    windowclass classname;
    std::vector<property> properties;
    std::vector<std::string> errors;
    windowstate state;

    std::size_t depth = 0;             // the level of the deepest listing
    std::size_t firstline = 0;         // where the window was listed first
    std::size_t listings = 0;          // how often the report lists it
    std::vector<std::size_t> children; // indices into report::windows, in report order
};

// Whether the windows section tells the window's state: it has a line of the window, and the
// window was not gone by then.
inline bool hasstatefacts(const window& w) {
    return w.hasstate && !w.state.gone;
}

struct atom {
    std::uint16_t index = 0;
    std::string name;
};

// A line of the extended report's processes section.
struct processentry {
    std::uint32_t pid = 0, parent = 0, threads = 0;
    bool hassession = false;
    std::uint32_t session = 0;
    unsigned bits = 0; // 32 or 64; 0 unknown
    quotedwide name;   // the exe file name
    bool hasimage = false;
    quotedwide image; // the full image path
};

struct monitor {
    bool read = false; // false: its information could not be read
    rectangle rect, work;
    bool primary = false;
};

// The extended report's snapshot section. Each field is present when its line was read and
// held a value; the ANSI code page is `report::snapshotcodepage`.
struct snapshotinfo {
    bool hastool = false;
    std::string tool, version;
    bool hastime = false;
    std::string time; // "2026-12-21T17:00:00Z"
    bool hashost = false;
    quotedwide host;
    bool hassession = false;
    std::uint32_t session = 0;
    bool hasos = false;
    std::string os; // "10.0.19045"
    bool hascodepages = false;
    std::uint32_t oemcodepage = 0;
    bool hasscreen = false;
    rectangle screen; // the virtual screen
    std::vector<monitor> monitors;
};

// Where a window's show state came from: the extended report's windows section, or the
// styles of its record (and its ancestors' WS_VISIBLE) in a plain report.
enum class factsource : std::uint8_t { none, windowssection, styles };

// The facts of one window that every output shows, worked out once after the model is read
// (`computefacts`), so that the tree, find, diff, JSON, the atom survey and the page agree.
// Texts are UTF-8.
struct windowfacts {
    // Destroyed while the report was written: the windows section says only that, and the
    // facts below come from the window's records, as in a plain report.
    bool gone = false;
    // Which of the texts below the report tells (each is described there).
    bool hastitle = false, hasansititle = false, hasunicodetitle = false;
    bool hasclassname = false, hasplainname = false, hasprocess = false;
    bool visible = false, minimized = false, maximized = false, enabled = false;
    bool onmap = false; // has a rectangle, is not minimized nor parked at -32000,-32000
    factsource statesource = factsource::none;
    std::uint32_t owner = 0; // 0 for none (and in a plain report, which cannot tell)
    // What every output shows as the title: the Unicode title where the windows section has
    // one, else the report's ANSI title decoded; `hastitle` false when the report has neither.
    std::string title;
    std::string ansititle;    // the report's own title, decoded by the report's code page
    std::string unicodetitle; // GetWindowTextW's, from the windows section
    // How every output names the class: its name, else GetClassNameW's, else "#" and the
    // decimal number of an integer atom (as Win32 names such a class), else "#" and the four
    // hex digits of an atom that nothing names; `hasclassname` false when nothing is known.
    std::string classname;
    // Every name the class goes by, without repeats: the name as the report gives it, without
    // its activation-context version, as GetClassNameW gives it, and the common name of a
    // built-in class named by number ("dialog" for "#32770").
    std::vector<std::string> classnames;
    // The name of the class without its activation-context version: of the name as the report
    // gives it, else GetClassNameW's, else of an integer atom; `hasplainname` false when the
    // class is known by nothing but an atom that nothing names.
    std::string plainname;
    const char* commonclassname = nullptr; // null unless a built-in class
    // The process: its line of the processes section (an index into `report::processes`),
    // and the exe name from there; `hasprocess` false when the report has no line for it.
    std::size_t process = 0;
    std::string processname;
    std::vector<std::size_t> owned; // indices of the windows it owns, in report order
    std::size_t zorder = 0;         // its place among its siblings, 1 the top
};

struct problem {
    std::size_t line = 0;
    std::string text;
};

// The byte-order mark that the input began with; with one the texts are UTF-8.
enum class encoding { plain, utf8bom, utf16le, utf16be };

struct report {
    std::vector<window> windows;       // every window once, in the order of first listing
    std::vector<std::size_t> toplevel; // indices of the top-level windows, in report order
    std::vector<atom> localatoms, globalatoms;
    // The sections of an extended report; each `has...` says whether the report had it.
    bool hasuseratoms = false, hasprocesses = false, hassnapshot = false;
    bool haswindowsection = false; // the windows section, with a line per window
    std::vector<atom> useratoms;
    std::vector<processentry> processes;
    snapshotinfo snapshot;
    std::vector<std::string> errors; // error reports of no window (EnumWindows)
    std::vector<problem> problems;
    std::size_t lines = 0;  // lines read
    std::size_t placed = 0; // lines that were one of the report's forms
    // The report ended before it was whole: a killed writer, a file still being written. Its
    // problems say where; what it holds up to there is read.
    bool cut = false;
    bool hasstart = false; // it began with a start line (`grammar::startlineformat`)
    std::string starttime; // the start line's time, "2027-01-04T14:00:00Z"
    encoding input = encoding::plain;
    // A UTF-16 input encoded back through this console code page (the snapshot's `oem=`, or as
    // the reader was told): its texts are the program's bytes again. 0 when it was not.
    std::uint32_t consolecodepage = 0;
    // Characters of a UTF-16 input that did not map back into that code page: the shell that
    // saved the report changed them, and they read as '?'.
    std::size_t unmapped = 0;
    // The system's ANSI code page as the report's snapshot section gives it; 0 without one.
    // The extended sections' narrow texts (the user atoms) are in it, as the others are.
    std::uint32_t snapshotcodepage = 0;
    // One record per window of `windows`, the same index (`computefacts`); empty before.
    std::vector<windowfacts> facts;
    std::uint32_t factspage = 0; // the code page that the facts' texts were read in
};

} // namespace deskreport
