// Test controls of our own platform layer: fault injection, observers of the debugger channel,
// the message box and the mutexes, and resets of the in-process desktop and the atom tables.
// Only the Linux layer has them; code of the system never calls them.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Names of the layer itself, apart from the Win32 ones that it provides.
namespace ownlayer {

// Makes the named call (for instance "GetWindowInfo") fail with `code` from now on, for calls
// on `target` only (null: every call), after letting `skip` matching calls through. The target
// is what the call is about: a window, a class name or atom, an atom, a clipboard format, a
// process id (OpenProcess, ProcessIdToSessionId), a process or snapshot handle, a monitor, a
// GetSystemMetrics index. "GetProcAddress NAME" makes the lookup of NAME fail, as on a system
// without that call.
void posixfailcall(const std::string& call, DWORD code, const void* target = nullptr,
                   unsigned skip = 0);
// Ends every injected fault.
void posixclearfaults();
// True, with the last error set, when an injected fault hits this call now.
bool posixinjected(const char* call, const void* target);

// Receives every text of OutputDebugStringA instead of standard error (empty: standard error).
void posixsetdebuggerobserver(std::function<void(const char* text)> observer);
// Receives every MessageBoxA instead of the terminal (empty: the terminal).
void posixsetmessageboxobserver(
    std::function<void(const char* text, const char* caption)> observer);

// Receives every change of a mutex's ownership, as it happens: "waiting" when a thread starts to
// wait for a mutex that is owned, "owned" when a thread becomes its owner, "released" when its
// owner lets go of it or ends, "closed" when its handle is closed (empty: none). It must call no
// mutex operation of this layer.
void posixsetmutexobserver(std::function<void(HANDLE mutex, const char* event)> observer);

// The number of IsBadReadPtr calls made so far, for bounds on the probes of a walk.
std::uint64_t posixprobecount();

// Makes the window one of another process: GetWindowThreadProcessId gives `processid` for it.
void posixsetwindowprocess(HWND window, DWORD processid);

// Makes GetVersionExA report this version from now on; 0 and 0 bring back the kernel's own.
void posixsetversion(DWORD major, DWORD minor);
// Makes GetLocalTime and GetTickCount report this time and tick count from now on; a null
// time brings back the clocks.
void posixsetclock(const SYSTEMTIME* time, DWORD tick);

// Destroys every window and unregisters every class.
void posixresetdesktop();
// Empties the local and the global atom table.
void posixresetatoms();

// Hands the record that the named query ("GetWindowInfo", "GetClassInfoExA") has just filled
// for `target` (as for posixfailcall) to `change`, after letting `skip` such queries through
// unchanged, so that a test can make fields differ between two queries. Ended by
// posixresetdesktop.
void posixchangerecord(const std::string& call, const void* target, unsigned skip,
                       std::function<void(void* record)> change);
// Applies the changes for this query to its record.
void posixchanged(const char* call, const void* target, void* record);
// The module file name of the program's windows from now on (empty: the real one), so that a
// test can meet a name longer than its buffer. Ended by posixresetdesktop.
void posixsetmodulename(const std::string& name);

// One monitor of the layer's screen.
struct posixmonitor {
    RECT rect;
    RECT work;
    bool primary;
};
// The monitors from now on, in the order of their enumeration (empty: one primary monitor of
// 1280 by 1024 whose work area is all of it).
void posixsetmonitors(const std::vector<posixmonitor>& monitors);

// The computer name from now on (empty: the host's name, as NetBIOS has it).
void posixsetcomputername(const std::string& name);

// One process of a Toolhelp snapshot, as a test sets it.
struct posixprocess {
    DWORD pid;
    DWORD parent;
    DWORD threads;
    DWORD session;
    BOOL wow64;
    std::wstring name;
    // The full image path; empty: OpenProcess fails with ERROR_ACCESS_DENIED.
    std::wstring image;
};
// The processes that the process calls see from now on, instead of those of the system (null:
// the system's again).
void posixsetprocesses(const std::vector<posixprocess>* processes);

} // namespace ownlayer

// The tests name the controls as they are.
using ownlayer::posixchangerecord;
using ownlayer::posixclearfaults;
using ownlayer::posixfailcall;
using ownlayer::posixmonitor;
using ownlayer::posixprobecount;
using ownlayer::posixprocess;
using ownlayer::posixresetatoms;
using ownlayer::posixresetdesktop;
using ownlayer::posixsetclock;
using ownlayer::posixsetcomputername;
using ownlayer::posixsetdebuggerobserver;
using ownlayer::posixsetmessageboxobserver;
using ownlayer::posixsetmodulename;
using ownlayer::posixsetmonitors;
using ownlayer::posixsetmutexobserver;
using ownlayer::posixsetprocesses;
using ownlayer::posixsetversion;
using ownlayer::posixsetwindowprocess;
