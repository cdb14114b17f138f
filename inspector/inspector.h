// The window and atom inspector: the tool's report, section by section.
#pragma once

#include "../platform/platform.h"
#include "../text/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A name call of an atom table, as GetAtomNameA and GlobalGetAtomNameA.
typedef UINT(WINAPI* atomnamecall)(ATOM atom, LPSTR buffer, int size);

// A string atom and its name.
struct namedatom {
    unsigned index;
    std::string name;
};

// Writes the header, then "line" for every index 0 to 0xFFFF that has a name and is shown:
// index 0 and 0xC000 up always, 1 to 0xBFFF only when the name is not "#" and the index.
// `strings`, when given, gathers the names from 0xC000 up.
void listatoms(const char* header, atomnamecall namecall, const char* line,
               std::vector<namedatom>* strings = nullptr);
void listlocalatoms();
void listglobalatoms(std::vector<namedatom>* strings = nullptr);

// What the walk knows of a window that it lists: the window among whose descendants it was
// listed (null: a top-level window), the nesting, its process, and its window record when
// GetWindowInfo gave one.
struct walkedwindow {
    HWND window;
    HWND listedunder;
    std::uint32_t depth;
    DWORD processid;
    std::optional<WINDOWINFO> record;
};

// Asks the windows section's facts beside the walk (inspector/windowfacts.h).
struct windowfactqueries;

// The window tree: every top-level window and, nested below it, its descendants.
void listwindows();
// The same, appending what it knows of every window listed, in the order of listing, and
// handing each to `queries` when given.
void listwindows(std::vector<walkedwindow>* walked, windowfactqueries* queries = nullptr);

// One level of the window walk: the windows listed so far under `parent` at nesting `depth`,
// and where the walk gathers the windows it lists (null: nowhere).
struct windowenumcontext {
    std::int32_t count;
    std::uint32_t depth;
    HWND parent;
    std::vector<walkedwindow>* walked = nullptr;
    // Where the walk hands each window it lists, once its record is read (null: nowhere).
    windowfactqueries* queries = nullptr;
};

// One window's property listing: the properties listed so far, their lines at `depth`, and
// whether the window belongs to our own process, the only one whose addresses we can probe.
struct propenumcontext {
    std::uint32_t depth;
    std::int32_t count;
    bool ownprocess;
};

// The callbacks of the walk: `value` carries the address of the enumeration's context. Both
// return TRUE always, so that every enumeration runs to its end.
BOOL CALLBACK enumwindowproc(HWND window, LPARAM value);
BOOL CALLBACK enumpropproc(HWND window, LPSTR name, HANDLE value, ULONG_PTR context);

// Window and class description. The title in quotes or "-"; the module file name in quotes or
// "-nomoduleinfo-". describewindow writes the ids, the window and class records in hex and the
// extra bytes, then returns the class text, or a placeholder after reporting the failed call.
std::string windowtitle(HWND window);
std::string windowmodule(HWND window);
std::string describewindow(HWND window);
// The same with the window's ids that the caller already has, so that they are asked once;
// `record`, when given, gets the window record once GetWindowInfo gave it.
std::string describewindow(HWND window, DWORD processid, DWORD threadid,
                           std::optional<WINDOWINFO>* record = nullptr);

// Guarded value rendering: every address is probed before a byte of it is read.
// A property name as quoted text, or its value in hex when it is no readable address.
std::string rendername(const char* name);
// A property value as hex, wide text (L'...'), narrow text ('...') or its first bytes escaped.
std::string rendervalue(HANDLE value);
// A property value of a window of another process, where it can be no address of ours: its
// number in hex, the form of an unreadable value.
std::string renderforeignvalue(HANDLE value);
// Printable bytes ended by a zero byte.
bool isnarrowtext(const void* address);
// 2-byte little-endian units with a zero high byte and a printable low byte, ended by 0000.
bool iswidetext(const void* address);
// The number of leading readable bytes, at most `limit`.
std::uint32_t readablecount(const void* address, std::uint32_t limit);

// The whole report to standard output.
int inspectormain();

// The extended report's sections (their forms in grammar/grammar.h).
// Wide texts are written in the quoted wide form of text/text.h (quotewide, cutquotedwide).
// "useratom" lines: every index from 0xC000 to 0xFFFF that GetClipboardFormatNameA names.
void listuseratoms();
// The same lines of names already known, as where the user atom table is the global one.
void listknownuseratoms(const std::vector<namedatom>& names);
// Whether GetClipboardFormatNameA names the global atoms, so that the global listing's names
// from 0xC000 up are its answers: so under Wine, whose ntdll exports wine_get_version. On
// Windows the user atom table is a table of its own.
bool useratomsareglobal();
// "process" lines: every process of a Toolhelp snapshot.
void listprocesses();
// "window" lines: each window that the walk listed, once, in the order of its first listing.
// Minimized, maximized and enabled come from the style of its window record, as IsIconic,
// IsZoomed and IsWindowEnabled read it, and below a top-level window the effective visibility
// from WS_VISIBLE of the window and its parent's answer, as IsWindowVisible computes it; where a
// record is missing the calls answer. GetClassNameW is asked once per class atom and process
// for the windows of other processes.
void listwindowstates(const std::vector<walkedwindow>& walked);
// The same with the facts that `queries` asked beside the walk; what they lack is asked now.
void listwindowstates(const std::vector<walkedwindow>& walked, windowfactqueries& queries);
// The same of windows that the walk did not describe: every fact from its call.
void listwindowstates(const std::vector<HWND>& windows);
// The snapshot lines: the tool and `version`, the time `utc`, machine, system and screens.
void listsnapshot(const SYSTEMTIME& utc, const char* version);
// The start line of a report written with any option: the grammar's version and `utc`, the
// time when the report began, as the snapshot's time line gives it.
void writestartline(const SYSTEMTIME& utc);

// Which report a run writes.
enum class reportkind {
    plain,    // the window tree, the local and the global atoms
    extended, // the same, then user atoms, processes, windows and snapshot
    atoms,    // the local, global and user atoms, processes and snapshot: no window tree
};
// What frames a report: the start line before it, the end line after it (always so for every
// kind but plain). A run with any option writes both, so that a series splits exactly.
struct reportframe {
    bool startline = false;
    bool endline = false;
};
// Writes one report of `kind` to the enabled sinks, framed as `frame` says. `version` is the
// tool's, for the snapshot.
void writereport(reportkind kind, const char* version, reportframe frame);
// The same without a start line; `endline` closes it with the end line.
void writereport(reportkind kind, const char* version, bool endline);
