// The snapshot section of the extended report: which tool, when, which machine and system, and
// what screen. Nothing of the environment.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/entrypoints.h"
#include "inspector/inspector.h"
#include "text/text.h"

#include <vector>

namespace {

// RtlGetVersion tells the system's own version: GetVersionEx reports an older one to a program
// without a manifest that names the newer systems.
typedef LONG(WINAPI* versioncall)(PRTL_OSVERSIONINFOW info);

// On input the size is the buffer's room with the terminator, on success the name's length without
// it. The second test keeps that length within the buffer before quotewide reads by count.
std::string computertext() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size) || size > MAX_COMPUTERNAME_LENGTH)
        return std::string(grammar::failedvalue);
    return quotewide(name, size);
}

// Asks for our own process. Session 0 is a valid answer, so failure is told by the call's result
// and not by the number.
std::string sessiontext() {
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return std::string(grammar::failedvalue);
    return stringformat(grammar::numberformat, static_cast<unsigned long>(session));
}

std::string ostext() {
    versioncall getversion = entrypoint<versioncall>("ntdll.dll", "RtlGetVersion");
    RTL_OSVERSIONINFOW info = {};
    // The call reads this size to know which form of the structure it may fill, so it is set
    // first. Its result is a status, where 0 means success.
    info.dwOSVersionInfoSize = sizeof info;
    if (getversion == nullptr || getversion(&info) != 0)
        return std::string(grammar::failedvalue);
    return stringformat(grammar::osversionformat, static_cast<unsigned long>(info.dwMajorVersion),
                        static_cast<unsigned long>(info.dwMinorVersion),
                        static_cast<unsigned long>(info.dwBuildNumber));
}

// Only gathers the handles; `value` carries the address of the vector in listmonitors. Returning
// FALSE would end the enumeration early.
BOOL CALLBACK monitorproc(HMONITOR monitor, HDC, RECT*, LPARAM value) {
    reinterpret_cast<std::vector<HMONITOR>*>(value)->push_back(monitor);
    return TRUE;
}

long l(LONG v) {
    return static_cast<long>(v);
}

void listmonitors() {
    std::vector<HMONITOR> monitors;
    // A failed enumeration is reported, yet the monitors gathered until then are still listed
    // below.
    if (!EnumDisplayMonitors(nullptr, nullptr, monitorproc, reinterpret_cast<LPARAM>(&monitors)))
        debugerror(grammar::monitorserror);
    int index = 0;
    for (HMONITOR monitor : monitors) {
        MONITORINFO info = {};
        // GetMonitorInfoW fails unless the size is set beforehand.
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) {
            // A monitor that gives no information still uses up its index: when the first of two
            // fails, it is written as 0 and the second as 1.
            debugprint(grammar::monitorfailedformat, index++);
            continue;
        }
        const RECT& r = info.rcMonitor;
        const RECT& w = info.rcWork;
        // Both rectangles are in virtual screen coordinates, so a monitor left of or above the
        // primary one has negative edges.
        debugprint(grammar::monitorlineformat, index++, l(r.left), l(r.top), l(r.right),
                   l(r.bottom), l(w.left), l(w.top), l(w.right), l(w.bottom),
                   (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0);
    }
}

} // namespace

void writestartline(const SYSTEMTIME& utc) {
    auto u = [](WORD v) { return static_cast<unsigned>(v); };
    debugprint(grammar::startlineformat, grammar::grammarversion, u(utc.wYear), u(utc.wMonth),
               u(utc.wDay), u(utc.wHour), u(utc.wMinute), u(utc.wSecond));
}

void listsnapshot(const SYSTEMTIME& utc, const char* version) {
    debugprint("%hs", grammar::snapshotheader);
    // The temporary string lives until the whole call is done, so its pointer stays valid while
    // the line is written.
    debugprint(grammar::toollineformat, std::string(grammar::toolname).c_str(), version);
    auto u = [](WORD v) { return static_cast<unsigned>(v); };
    debugprint(grammar::timelineformat, u(utc.wYear), u(utc.wMonth), u(utc.wDay), u(utc.wHour),
               u(utc.wMinute), u(utc.wSecond));
    // The three text helpers return the failed value instead of stopping, so one failed call costs
    // its own field and the later lines still follow.
    debugprint(grammar::computerlineformat, computertext().c_str());
    debugprint(grammar::sessionlineformat, sessiontext().c_str());
    debugprint(grammar::oslineformat, ostext().c_str());
    debugprint(grammar::codepageslineformat, GetACP(), GetOEMCP());
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The system gives origin and size, the line takes edges: x = -1920 with cx = 3840 gives a
    // right edge of 1920.
    debugprint(grammar::screenlineformat, static_cast<long>(x), static_cast<long>(y),
               static_cast<long>(x) + cx, static_cast<long>(y) + cy);
    listmonitors();
}
