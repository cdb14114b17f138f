// Local, global and user atom tables with the Win32 rules: integer atoms 1 to 0xBFFF named "#"
// and their decimal value, string atoms from 0xC000 up with reference counts and
// case-insensitive lookup, names of at most 255 characters. Linux has no system-wide table, so
// the global one is process-wide here. The user table holds registered window messages,
// clipboard formats and class names, and its atoms are never freed.
#include "platform/posix/globalatoms.h"
#include "platform/posix/letters.h"
#include "platform/posix/testhooks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace ownlayer;

namespace {

constexpr unsigned firststring = 0xC000;
constexpr unsigned slots = 0x10000 - firststring;
constexpr std::size_t longestname = 255;

struct entry {
    std::string name;
    unsigned references = 0;
};

struct atomtable {
    std::mutex lock;
    std::vector<entry> entries = std::vector<entry>(slots);
};

atomtable localtable;
atomtable globaltable;
atomtable usertable;

// The global and the user table share one range of string atoms, as under Wine, where they are
// one table: a name has the same atom in both, and an atom of one names nothing else in the
// other. So a class atom names the class in the user table too, as it does on Windows.
atomtable* partnerof(atomtable& table) {
    if (&table == &globaltable)
        return &usertable;
    if (&table == &usertable)
        return &globaltable;
    return nullptr;
}

// The locks of a table and of its partner, taken in one order.
struct tablelocks {
    explicit tablelocks(atomtable& table)
        : first(partnerof(table) ? globaltable.lock : table.lock) {
        if (partnerof(table))
            second = std::unique_lock<std::mutex>(usertable.lock);
    }
    std::unique_lock<std::mutex> first;
    std::unique_lock<std::mutex> second;
};

// What a name argument means: an integer atom (0 names nothing, without an error), a string,
// or an invalid name with the error that it sets.
enum class nameform { integer, text, invalid };

struct nameresult {
    nameform form;
    ATOM value;
    DWORD error;
};

// "#" and decimal digits name an integer atom, the value taken modulo 65536.
bool integertext(LPCSTR name, ATOM& value) {
    if (name[0] != '#' || name[1] == 0)
        return false;
    unsigned n = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        n = (n * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFF;
    }
    value = static_cast<ATOM>(n);
    return true;
}

nameresult classify(LPCSTR name, DWORD emptyerror, bool readinteger = true) {
    std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(name);
    ATOM value = static_cast<ATOM>(raw);
    if (raw > 0xFFFF) {
        if (!readinteger || !integertext(name, value)) {
            std::size_t length = strnlen(name, longestname + 1);
            if (length == 0)
                return {nameform::invalid, 0, emptyerror};
            if (length > longestname)
                return {nameform::invalid, 0, ERROR_INVALID_PARAMETER};
            return {nameform::text, 0, 0};
        }
        // "#0" is an error, where MAKEINTATOM(0) only names nothing.
        if (value == 0)
            return {nameform::invalid, 0, ERROR_INVALID_PARAMETER};
    }
    if (value >= firststring)
        return {nameform::invalid, 0, ERROR_INVALID_PARAMETER};
    return {nameform::integer, value, 0};
}

int findslot(atomtable& table, LPCSTR name) {
    for (unsigned i = 0; i < slots; ++i)
        if (table.entries[i].references > 0 && sameletters(table.entries[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// The slot for a new name: the partner's slot of that name, else the first slot that is free in
// the table and in its partner (locks held).
unsigned newslot(atomtable& table, LPCSTR name) {
    atomtable* partner = partnerof(table);
    if (partner != nullptr) {
        int other = findslot(*partner, name);
        if (other >= 0)
            return static_cast<unsigned>(other);
    }
    for (unsigned i = 0; i < slots; ++i)
        if (table.entries[i].references == 0 &&
            (partner == nullptr || partner->entries[i].references == 0))
            return i;
    return slots;
}

// Adds a reference to the string atom of a text, creating it when needed.
ATOM addstring(atomtable& table, LPCSTR name) {
    tablelocks hold(table);
    int slot = findslot(table, name);
    if (slot >= 0) {
        ++table.entries[static_cast<unsigned>(slot)].references;
        return static_cast<ATOM>(firststring + static_cast<unsigned>(slot));
    }
    unsigned i = newslot(table, name);
    if (i == slots) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    table.entries[i].name = name;
    table.entries[i].references = 1;
    return static_cast<ATOM>(firststring + i);
}

ATOM findstring(atomtable& table, LPCSTR name) {
    std::lock_guard<std::mutex> hold(table.lock);
    int slot = findslot(table, name);
    if (slot < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return static_cast<ATOM>(firststring + static_cast<unsigned>(slot));
}

// Integer atoms need no table; string atoms go to `stringcall`.
template <typename call>
ATOM byname(atomtable& table, LPCSTR name, DWORD emptyerror, call stringcall) {
    nameresult r = classify(name, emptyerror);
    switch (r.form) {
    case nameform::integer:
        return r.value;
    case nameform::invalid:
        SetLastError(r.error);
        return 0;
    case nameform::text:
        break;
    }
    return stringcall(table, name);
}

ATOM addatom(atomtable& table, LPCSTR name, DWORD emptyerror) {
    return byname(table, name, emptyerror, addstring);
}

ATOM findatom(atomtable& table, LPCSTR name, DWORD emptyerror) {
    return byname(table, name, emptyerror, findstring);
}

ATOM deleteatom(atomtable& table, ATOM atom) {
    if (atom < firststring)
        return 0;
    std::lock_guard<std::mutex> hold(table.lock);
    entry& e = table.entries[atom - firststring];
    if (e.references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    if (--e.references == 0)
        e.name.clear();
    return 0;
}

// Copies a name, cut and terminated to fit; a cut name sets ERROR_MORE_DATA, and then the
// local table returns the length copied while the global one fails.
UINT copyname(const char* name, std::size_t length, LPSTR buffer, int size, bool failwhencut) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_MORE_DATA);
        return 0;
    }
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = length < room ? length : room;
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    if (n < length) {
        SetLastError(ERROR_MORE_DATA);
        if (failwhencut)
            return 0;
    }
    return static_cast<UINT>(n);
}

UINT atomname(atomtable& table, ATOM atom, LPSTR buffer, int size, bool failwhencut) {
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (atom < firststring) {
        char text[8];
        int n = std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(atom));
        return copyname(text, static_cast<std::size_t>(n), buffer, size, failwhencut);
    }
    std::lock_guard<std::mutex> hold(table.lock);
    const entry& e = table.entries[atom - firststring];
    if (e.references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return copyname(e.name.data(), e.name.size(), buffer, size, failwhencut);
}

void empty(atomtable& table) {
    std::lock_guard<std::mutex> hold(table.lock);
    for (entry& e : table.entries) {
        e.name.clear();
        e.references = 0;
    }
}

const void* atomtarget(ATOM atom) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(atom));
}

} // namespace

ATOM AddAtomA(LPCSTR name) {
    return addatom(localtable, name, ERROR_INVALID_NAME);
}
ATOM FindAtomA(LPCSTR name) {
    return findatom(localtable, name, ERROR_INVALID_NAME);
}
ATOM DeleteAtom(ATOM atom) {
    return deleteatom(localtable, atom);
}
ATOM GlobalAddAtomA(LPCSTR name) {
    return addatom(globaltable, name, ERROR_INVALID_PARAMETER);
}
ATOM GlobalFindAtomA(LPCSTR name) {
    return findatom(globaltable, name, ERROR_INVALID_PARAMETER);
}
ATOM GlobalDeleteAtom(ATOM atom) {
    return deleteatom(globaltable, atom);
}

UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (posixinjected("GetAtomNameA", atomtarget(atom)))
        return 0;
    return atomname(localtable, atom, buffer, size, false);
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (posixinjected("GlobalGetAtomNameA", atomtarget(atom)))
        return 0;
    return atomname(globaltable, atom, buffer, size, true);
}

ATOM ownlayer::globaladdstring(LPCSTR name) {
    nameresult r = classify(name, ERROR_INVALID_PARAMETER, false);
    if (r.form != nameform::text) {
        SetLastError(r.error);
        return 0;
    }
    return addstring(globaltable, name);
}

ATOM ownlayer::globalfindstring(LPCSTR name) {
    if (classify(name, ERROR_INVALID_PARAMETER, false).form != nameform::text)
        return 0;
    std::lock_guard<std::mutex> hold(globaltable.lock);
    int slot = findslot(globaltable, name);
    return slot < 0 ? 0 : static_cast<ATOM>(firststring + static_cast<unsigned>(slot));
}

std::string ownlayer::globalatomname(ATOM atom) {
    if (atom < firststring)
        return "#" + std::to_string(atom);
    std::lock_guard<std::mutex> hold(globaltable.lock);
    return globaltable.entries[atom - firststring].name;
}

bool ownlayer::globalreference(ATOM atom) {
    if (atom < firststring)
        return atom != 0;
    std::lock_guard<std::mutex> hold(globaltable.lock);
    entry& e = globaltable.entries[atom - firststring];
    if (e.references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    ++e.references;
    return true;
}

ATOM ownlayer::useraddname(LPCSTR name) {
    return addatom(usertable, name, ERROR_INVALID_PARAMETER);
}

void ownlayer::useraddclass(ATOM atom) {
    if (atom < firststring)
        return;
    tablelocks hold(usertable);
    const entry& global = globaltable.entries[atom - firststring];
    entry& user = usertable.entries[atom - firststring];
    if (user.references == 0)
        user.name = global.name;
    ++user.references;
}

void ownlayer::userreleaseclass(ATOM atom) {
    if (atom < firststring)
        return;
    std::lock_guard<std::mutex> hold(usertable.lock);
    entry& user = usertable.entries[atom - firststring];
    if (user.references > 0 && --user.references == 0)
        user.name.clear();
}

UINT ownlayer::useratomname(ATOM atom, LPSTR buffer, int size) {
    if (atom < firststring)
        return 0;
    if (size <= 0) {
        SetLastError(ERROR_MORE_DATA);
        return 0;
    }
    std::lock_guard<std::mutex> hold(usertable.lock);
    const entry& e = usertable.entries[atom - firststring];
    if (e.references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // As in the global table, a name that does not fit is cut, and the call fails.
    return copyname(e.name.data(), e.name.size(), buffer, size, true);
}

void ownlayer::posixresetatoms() {
    // Classes and properties hold global atoms, so the desktop goes with the tables.
    posixresetdesktop();
    empty(localtable);
    empty(globaltable);
    empty(usertable);
}
