// The one header through which the system names platform types and calls.
// On Windows it is the real <windows.h>; elsewhere it declares our own layer
// (platform/posix/) with the Win32 names and signatures.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Toolhelp and the native types need the types of <windows.h> first.
#include <tlhelp32.h>
#include <winternl.h>

// The success of an ntdll call such as RtlGetVersion, which a program finds by name.
#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif

#else // our own layer

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
// The width is fixed because unsigned long has 64 bits on 64-bit Linux. A DWORD is therefore not
// an unsigned long here, and printing one through %lu needs a cast, as enumwindowproc makes for
// its thread and process ids.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
// Usually 32 bits wide outside Windows, against 16 there, so the byte size of a WCHAR array
// differs between the targets; lengths have to be counted in characters.
typedef wchar_t WCHAR;
typedef std::int32_t NTSTATUS;
typedef WORD ATOM;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t WPARAM;
// Wide enough for a pointer: listwindows passes the address of its context through EnumWindows as
// an LPARAM, and enumwindowproc casts it back.
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BOOL* PBOOL;
typedef DWORD* PDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef void* HANDLE;
typedef void* HLOCAL;
// A pointer to a structure that is only declared, so the compiler keeps window handles apart from
// menu or monitor handles. HANDLE is void* and takes any of them without a cast.
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__* HBRUSH;
typedef struct HMENU__* HMENU;
typedef struct HMONITOR__* HMONITOR;
typedef struct HDC__* HDC;
typedef INT_PTR(WINAPI* FARPROC)();

// All bits set, not null. In Win32 CreateToolhelp32Snapshot reports failure with this value, while
// OpenProcess and CreateMutexA report it with null, so each result needs its own test.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

// Puts an atom where a name is expected: the value fills the low 16 bits and the rest are zero.
// The cast to WORD drops higher bits, so 0x1C005 becomes 0xC005. The result must not be read as
// text; classify in atoms.cpp recognizes it by a value of at most 0xFFFF.
#define MAKEINTATOM(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BROKEN_PIPE 109u
#define ERROR_NO_DATA 232u
#define ERROR_PIPE_NOT_CONNECTED 233u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_MORE_DATA 234u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_CALL_NOT_IMPLEMENTED 120u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_NOT_OWNER 288u
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_MR_MID_NOT_FOUND 317u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#define ERROR_CLASS_HAS_WINDOWS 1412u
#define ERROR_INVALID_INDEX 1413u
#define ERROR_INVALID_MONITOR_HANDLE 1461u

#define STATUS_SUCCESS ((NTSTATUS)0x00000000)

// With this flag the buffer argument is really the address of an LPSTR, cast to LPSTR; the call
// stores its own allocation there, and the caller frees it with LocalFree.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u

#define MB_OK 0x00000000u
#define IDOK 1

// The same bits as WAIT_FAILED, but this one is a timeout passed in and the other a result handed
// back.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
// The wait did succeed: the caller owns the mutex and must release it, but its last owner ended
// without doing so, and what the mutex guards may be half changed.
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Zero, so a test with & cannot detect it.
#define WS_OVERLAPPED 0x00000000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZE 0x01000000u
#define WS_DISABLED 0x08000000u
// The window's own bit only. A window with it set is still not visible while an ancestor lacks it,
// which is why effectivevisible also takes the parent's answer.
#define WS_VISIBLE 0x10000000u
#define WS_MINIMIZE 0x20000000u
#define WS_CHILD 0x40000000u
// The top bit: a style with it comes back negative from GetWindowLongA, whose result is a signed
// LONG, and is best cast to DWORD before it is compared or widened.
#define WS_POPUP 0x80000000u
// Two bits, WS_BORDER | WS_DLGFRAME (0x00800000 + 0x00400000). A nonzero result of & may mean a
// border alone; a caption needs both bits.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_DLGFRAME 0x00400000u
#define WS_THICKFRAME 0x00040000u
#define WS_EX_WINDOWEDGE 0x00000100u

#define CS_GLOBALCLASS 0x4000u

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// Equal to SW_SHOWNORMAL, as SW_MAXIMIZE is to SW_SHOWMAXIMIZED, so one switch cannot have both
// names as cases.
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define WPF_RESTORETOMAXIMIZED 0x0002u

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
// The origin of the virtual screen is negative when a monitor lies left of or above the primary
// one, and 0 is an ordinary answer, not a sign of failure.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

#define MONITORINFOF_PRIMARY 0x00000001u
#define CCHDEVICENAME 32

#define VER_PLATFORM_WIN32_NT 2

#define TH32CS_SNAPPROCESS 0x00000002u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
#define PROCESS_NAME_NATIVE 0x00000001u

// Leaves out the terminator: a buffer for the computer name needs 16 characters.
#define MAX_COMPUTERNAME_LENGTH 15

// Right and bottom lie just outside the rectangle: left 10 and right 110 make a width of 100,
// columns 10 to 109.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagWINDOWINFO {
    // To be set to the structure's size before GetWindowInfo is called.
    DWORD cbSize;
    RECT rcWindow;
    RECT rcClient;
    DWORD dwStyle;
    DWORD dwExStyle;
    DWORD dwWindowStatus;
    UINT cxWindowBorders;
    UINT cyWindowBorders;
    ATOM atomWindowType;
    WORD wCreatorVersion;
} WINDOWINFO, *PWINDOWINFO, *LPWINDOWINFO;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;

typedef struct _OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW, RTL_OSVERSIONINFOW, *PRTL_OSVERSIONINFOW;

// Starts with the members of OSVERSIONINFOW in the same order, so RtlGetVersion can take a pointer
// to either; dwOSVersionInfoSize tells which one was passed.
typedef struct _OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXW, *LPOSVERSIONINFOEXW, RTL_OSVERSIONINFOEXW, *PRTL_OSVERSIONINFOEXW;

typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagMONITORINFOEXW {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    WCHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXW, *LPMONITORINFOEXW;

typedef struct tagPROCESSENTRY32W {
    // Must hold the structure's size before Process32FirstW, which otherwise fails.
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    // The parent may have ended already, and its id may since have gone to an unrelated process.
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
} PROCESSENTRY32W, *PPROCESSENTRY32W, *LPPROCESSENTRY32W;

typedef struct _GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    unsigned char Data4[8];
} GUID;

typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// The callback returns TRUE to go on and FALSE to end the enumeration early.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef BOOL(CALLBACK* PROPENUMPROCEXA)(HWND, LPSTR, HANDLE, ULONG_PTR);
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, RECT*, LPARAM);

// Window manager.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM value);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM value);
// Returns -1 when the window has no property to list; otherwise the last value that the callback
// returned.
int EnumPropsExA(HWND window, PROPENUMPROCEXA proc, LPARAM value);
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processid);
// The size counts the terminator. A result of 0 means an empty title or a failure, and windowtitle
// gives the same text for both.
int GetWindowTextA(HWND window, LPSTR buffer, int size);
BOOL SetWindowTextA(HWND window, LPCSTR text);
UINT GetWindowModuleFileNameA(HWND window, LPSTR buffer, UINT size);
BOOL GetWindowInfo(HWND window, PWINDOWINFO info);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR classname, LPWNDCLASSEXA record);
ATOM RegisterClassExA(const WNDCLASSEXA* record);
BOOL UnregisterClassA(LPCSTR classname, HINSTANCE instance);
HWND CreateWindowExA(DWORD exstyle, LPCSTR classname, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
DWORD GetClassLongA(HWND window, int index);
DWORD SetClassLongA(HWND window, int index, LONG value);
BOOL SetPropA(HWND window, LPCSTR name, HANDLE value);
HANDLE GetPropA(HWND window, LPCSTR name);
HANDLE RemovePropA(HWND window, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Window relations and show state. A window made with a parent but without WS_CHILD is owned by
// the parent's top-level window.
HWND GetWindow(HWND window, UINT command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL ShowWindow(HWND window, int command);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetClassNameA(HWND window, LPSTR buffer, int size);
int GetClassNameW(HWND window, LPWSTR buffer, int size);

// The user atom table: registered window messages, clipboard formats and class names.
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size);

// Screen and monitors.
int GetSystemMetrics(int index);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM value);
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

// Atoms.
ATOM AddAtomA(LPCSTR name);
ATOM FindAtomA(LPCSTR name);
// Returns 0 on success and the atom itself on failure. Integer atoms give 0 without any change,
// and a string atom goes away only with its last reference.
ATOM DeleteAtom(ATOM atom);
UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size);
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
// For a name "abcdef" and a size of 4, both tables write "abc" and set ERROR_MORE_DATA, but this
// call returns 0 where GetAtomNameA returns 3.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);

// Memory probe.
BOOL IsBadReadPtr(const void* address, UINT_PTR size);

// Process services.
void OutputDebugStringA(LPCSTR text);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialowner, LPCSTR name);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD code, DWORD language, LPSTR buffer,
                     DWORD size, void* arguments);
HLOCAL LocalFree(HLOCAL memory);
// The value belongs to the calling thread and has to be read before another call replaces it.
DWORD GetLastError();
void SetLastError(DWORD code);
void GetLocalTime(LPSYSTEMTIME time);
// Wraps to 0 after about 49.7 days. Unsigned subtraction still gives the right span across one
// wrap: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
DWORD GetTickCount();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL GetVersionExA(LPOSVERSIONINFOA info);
void Sleep(DWORD milliseconds);
void GetSystemTime(LPSYSTEMTIME time);
NTSTATUS RtlGetVersion(PRTL_OSVERSIONINFOW info);
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
UINT GetACP();
UINT GetOEMCP();

// Files: a rename that may replace the file of the new name, in one step.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// Processes: a Toolhelp snapshot of every process, and the queries of a process handle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processid);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);
HANDLE GetCurrentProcess();
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processid);
BOOL ProcessIdToSessionId(DWORD processid, DWORD* sessionid);
// The return value tells only whether the query worked; the answer itself is stored through wow64.
BOOL IsWow64Process(HANDLE process, PBOOL wow64);
BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR buffer, PDWORD size);

#endif // _WIN32
