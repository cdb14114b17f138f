// Test controls of our own platform layer: fault injection, observers of the debugger channel,
// the message box and the mutexes, and resets of the in-process desktop and the atom tables.
// Only the Linux layer has them; code of the system never calls them.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <string>

// Makes the named call (for instance "GetWindowInfo") fail with `code` from now on, for calls
// on `target` only (a window, a class name or atom, an atom; null: every call), after letting
// `skip` matching calls through.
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
// Destroys every window and unregisters every class.
void posixresetdesktop();
// Empties the local and the global atom table.
void posixresetatoms();
