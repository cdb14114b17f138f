// The platform calls of desksnap.exe for the desktop it finds, and nothing else: the same
// enumerations, queries, probes and atom name calls, with no formatting and no output. The
// baseline of bench/wine_report.py.
//
//   barewalk.exe
#include <windows.h>

#include <cstring>

namespace {

// The probe walk of the value rendering: a stretch up to the page end, doubled each time from
// 64 bytes, and the exact probe where the stretch is not readable.
class cursor {
  public:
    explicit cursor(const void* address) : at(static_cast<const unsigned char*>(address)) {}
    // Tells whether n bytes from the current position can be read, and probes only when known does
    // not cover them. At an address ending in FF0 the first probe is 16 bytes, up to the page end;
    // at a page start it is 64, and the later ones may be 128, 256 and so on. A request that
    // itself crosses the page end raises the stretch to n.
    bool readable(UINT_PTR n) {
        if (known >= n)
            return true;
        UINT_PTR here = reinterpret_cast<UINT_PTR>(at);
        UINT_PTR stretch = 4096 - (here & 4095);
        if (stretch > next)
            stretch = next;
        if (stretch < n)
            stretch = n;
        next *= 2;
        // The comparison rejects a stretch that would wrap past the top of the address space.
        if (here + stretch >= here && !IsBadReadPtr(at, stretch)) {
            known = stretch;
            return true;
        }
        // When the stretch was already n, a second probe would only repeat the first.
        if (stretch == n || IsBadReadPtr(at, n))
            return false;
        known = n;
        return true;
    }
    unsigned char byte(UINT_PTR i) const { return at[i]; }
    // n must not exceed what readable has confirmed: known is unsigned and would wrap to a huge
    // count, and later bytes would pass without a probe.
    void advance(UINT_PTR n) {
        at += n;
        known -= n;
    }

  private:
    const unsigned char* at;
    UINT_PTR known = 0;
    UINT_PTR next = 64;
};

bool printable(unsigned char b) {
    return b >= 0x20 && b <= 0x7E;
}

// The cursor comes by value, so the caller's position stays put and the copy starts with what is
// already probed.
bool narrow(cursor c) {
    for (;; c.advance(1)) {
        if (!c.readable(1))
            return false;
        if (c.byte(0) == 0)
            return true;
        if (!printable(c.byte(0)))
            return false;
    }
}

bool wide(cursor c) {
    for (;; c.advance(2)) {
        if (!c.readable(2) || c.byte(1) != 0)
            return false;
        if (c.byte(0) == 0)
            return true;
        if (!printable(c.byte(0)))
            return false;
    }
}

void readable(cursor c, unsigned limit) {
    for (unsigned i = 0; i < limit && c.readable(1); ++i)
        c.advance(1);
}

// For a property named by an atom, the system passes the atom's number in place of a pointer. The
// probe turns it away, as such low addresses are not mapped.
void name(const char* text) {
    cursor c(text);
    if (!c.readable(4))
        return;
    while (c.readable(1) && c.byte(0) != 0)
        c.advance(1);
}

void value(HANDLE v) {
    cursor c(v);
    // Wide is tried first because the bytes 41 00 42 00 00 00 would also pass as the narrow text
    // "A".
    if (!c.readable(4) || wide(c) || narrow(c))
        return;
    readable(c, 16);
}

// The calls of one error report: the system's text for the last error, kept as it was.
void report() {
    DWORD saved = GetLastError();
    char* text = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast.
    // The system allocates the text, and LocalFree releases it.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, GetLastError(), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr))
        LocalFree(text);
    SetLastError(saved);
}

void describe(HWND w) {
    DWORD pid;
    GetWindowThreadProcessId(w, &pid);
    // Room for the plain structure plus up to 256 extra bytes. The first query uses the plain
    // size; if the class declares extra bytes, a second one asks for more, for example 60 + 8 =
    // 68. Larger extras are not queried, since they would not fit.
    unsigned char wi[60 + 256] = {};
    unsigned char wc[48 + 256] = {};
    DWORD size = 60;
    std::memcpy(wi, &size, 4);
    if (!GetWindowInfo(w, reinterpret_cast<PWINDOWINFO>(wi)))
        return report();
    ATOM atom = reinterpret_cast<PWINDOWINFO>(wi)->atomWindowType;
    size = 48;
    std::memcpy(wc, &size, 4);
    if (!GetClassInfoExA(nullptr, MAKEINTATOM(atom), reinterpret_cast<LPWNDCLASSEXA>(wc)))
        return report();
    WNDCLASSEXA record;
    // Copied out because a byte array need not be aligned for the structure.
    std::memcpy(&record, wc, sizeof record);
    if (record.cbWndExtra > 0 && record.cbWndExtra <= 256) {
        size = 60 + record.cbWndExtra;
        std::memcpy(wi, &size, 4);
        if (!GetWindowInfo(w, reinterpret_cast<PWINDOWINFO>(wi)))
            return report();
    }
    if (record.cbClsExtra > 0 && record.cbClsExtra <= 256) {
        size = 48 + record.cbClsExtra;
        std::memcpy(wc, &size, 4);
        if (!GetClassInfoExA(nullptr, MAKEINTATOM(atom), reinterpret_cast<LPWNDCLASSEXA>(wc)))
            return report();
        std::memcpy(&record, wc, sizeof record);
    }
    char buffer[1024];
    // A value this small is an atom and not a pointer to a name.
    if (reinterpret_cast<UINT_PTR>(record.lpszClassName) <= 0xFFFF)
        GlobalGetAtomNameA(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(record.lpszClassName)),
                           buffer, sizeof buffer);
}

BOOL CALLBACK property(HWND, LPSTR n, HANDLE v, ULONG_PTR) {
    value(v);
    name(n);
    return TRUE;
}

BOOL CALLBACK window(HWND w, LPARAM) {
    DWORD pid;
    char buffer[1024];
    GetWindowThreadProcessId(w, &pid);
    GetWindowTextA(w, buffer, sizeof buffer);
    describe(w);
    GetWindowModuleFileNameA(w, buffer, sizeof buffer);
    EnumPropsExA(w, property, 0);
    // A false return alone does not prove a failure, so the old error is cleared to tell the two
    // apart.
    SetLastError(0);
    if (!EnumChildWindows(w, window, 0) && GetLastError() != 0)
        report();
    return TRUE;
}

} // namespace

int main() {
    if (!EnumWindows(window, 0))
        report();
    char buffer[1024];
    // An int, since a 16-bit ATOM counter could never exceed 0xFFFF and the loop would not end.
    for (int i = 0; i <= 0xFFFF; ++i)
        GetAtomNameA(static_cast<ATOM>(i), buffer, sizeof buffer);
    for (int i = 0; i <= 0xFFFF; ++i)
        GlobalGetAtomNameA(static_cast<ATOM>(i), buffer, sizeof buffer);
    return 0;
}
