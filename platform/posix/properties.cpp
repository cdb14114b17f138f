// Window properties of the in-process desktop. As on Win32 every property is held by a global
// atom: a text name adds a reference to the string atom of that text, an atom name to that
// atom, and the enumeration hands every name over as text. A removed property leaves its slot
// free, and the next new property takes the free slot nearest the end of the enumeration.
#include "platform/posix/desktoprecords.h"
#include "platform/posix/globalatoms.h"
#include "platform/posix/testhooks.h"

#include <cstring>

using namespace ownlayer;

namespace {

constexpr std::size_t longestname = 255;

ATOM atomvalue(LPCSTR name) {
    return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
}

// The atom that a name argument stands for, without adding a reference; 0 for none.
ATOM existingatom(LPCSTR name) {
    return isatomname(name) ? atomvalue(name) : globalfindstring(name);
}

property* findproperty(windowrecord& w, ATOM atom) {
    if (atom == 0)
        return nullptr;
    for (property& p : w.properties)
        if (p.atom == atom)
            return &p;
    return nullptr;
}

// The property of a window by its name; null when there is none, with the last error set only
// for a window that does not exist. The caller holds the lock.
property* namedproperty(HWND window, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    windowrecord* w = findwindow(window);
    return w ? findproperty(*w, existingatom(name)) : nullptr;
}

property& freeslot(windowrecord& w) {
    for (auto it = w.properties.rbegin(); it != w.properties.rend(); ++it)
        if (it->atom == 0)
            return *it;
    w.properties.emplace_back();
    return w.properties.back();
}

// Adds the reference that a new property holds on its atom; 0 with the last error set when
// the name can take none.
ATOM referencedatom(LPCSTR name) {
    if (isatomname(name))
        return globalreference(atomvalue(name)) ? atomvalue(name) : 0;
    if (strnlen(name, longestname + 1) > longestname) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return globaladdstring(name);
}

} // namespace

void ownlayer::releaseproperties(windowrecord& w) {
    for (property& p : w.properties)
        if (p.atom != 0)
            GlobalDeleteAtom(p.atom);
    w.properties.clear();
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE value) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    windowrecord* w = findwindow(window);
    if (w == nullptr)
        return FALSE;
    if (property* p = findproperty(*w, existingatom(name))) {
        p->value = value;
        return TRUE;
    }
    ATOM atom = referencedatom(name);
    if (atom == 0)
        return FALSE;
    property& slot = freeslot(*w);
    slot.atom = atom;
    slot.value = value;
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    property* p = namedproperty(window, name);
    return p ? p->value : nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    property* p = namedproperty(window, name);
    if (p == nullptr)
        return nullptr;
    HANDLE value = p->value;
    GlobalDeleteAtom(p->atom);
    *p = property{};
    return value;
}

int EnumPropsExA(HWND window, PROPENUMPROCEXA proc, LPARAM value) {
    if (posixinjected("EnumPropsExA", window))
        return -1;
    std::vector<property> list;
    {
        std::lock_guard<std::recursive_mutex> hold(desktoplock);
        // A window that does not exist has no properties; the last error stays as it was.
        windowrecord* w = lookupwindow(window);
        if (w == nullptr)
            return -1;
        for (const property& p : w->properties)
            if (p.atom != 0)
                list.push_back(p);
    }
    int result = -1;
    for (const property& p : list) {
        std::string name = globalatomname(p.atom);
        result = proc(window, &name[0], p.value, static_cast<ULONG_PTR>(value));
        if (!result)
            break;
    }
    return result;
}
