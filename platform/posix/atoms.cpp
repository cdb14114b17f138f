// Local and global atom tables with the Win32 rules: integer atoms 1 to 0xBFFF named "#" and
// their decimal value, string atoms from 0xC000 up with reference counts and case-insensitive
// lookup, names of at most 255 characters. Linux has no system-wide table, so the global one
// is process-wide here.
#include "platform/posix/letters.h"
#include "platform/posix/testhooks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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

// What a name argument means: an integer atom, a string, or nothing valid.
enum class nameform { integer, text, invalid };

nameform classify(LPCSTR name, ATOM& value) {
    std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(name);
    if (raw <= 0xFFFF) {
        value = static_cast<ATOM>(raw);
        return raw >= 1 && raw < firststring ? nameform::integer : nameform::invalid;
    }
    if (name[0] == '#' && name[1] >= '0' && name[1] <= '9') {
        unsigned long n = 0;
        const char* p = name + 1;
        while (*p >= '0' && *p <= '9' && n < 0x10000)
            n = n * 10 + static_cast<unsigned long>(*p++ - '0');
        if (*p == 0) {
            value = static_cast<ATOM>(n);
            return n >= 1 && n < firststring ? nameform::integer : nameform::invalid;
        }
    }
    std::size_t length = strnlen(name, longestname + 1);
    if (length == 0 || length > longestname)
        return nameform::invalid;
    return nameform::text;
}

int findslot(atomtable& table, LPCSTR name) {
    for (unsigned i = 0; i < slots; ++i)
        if (table.entries[i].references > 0 && sameletters(table.entries[i].name, name))
            return static_cast<int>(i);
    return -1;
}

ATOM addatom(atomtable& table, LPCSTR name) {
    ATOM value = 0;
    switch (classify(name, value)) {
    case nameform::integer:
        return value;
    case nameform::invalid:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    case nameform::text:
        break;
    }
    std::lock_guard<std::mutex> hold(table.lock);
    int slot = findslot(table, name);
    if (slot >= 0) {
        ++table.entries[static_cast<unsigned>(slot)].references;
        return static_cast<ATOM>(firststring + static_cast<unsigned>(slot));
    }
    for (unsigned i = 0; i < slots; ++i) {
        if (table.entries[i].references == 0) {
            table.entries[i].name = name;
            table.entries[i].references = 1;
            return static_cast<ATOM>(firststring + i);
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

ATOM findatom(atomtable& table, LPCSTR name) {
    ATOM value = 0;
    switch (classify(name, value)) {
    case nameform::integer:
        return value;
    case nameform::invalid:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    case nameform::text:
        break;
    }
    std::lock_guard<std::mutex> hold(table.lock);
    int slot = findslot(table, name);
    if (slot < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return static_cast<ATOM>(firststring + static_cast<unsigned>(slot));
}

ATOM deleteatom(atomtable& table, ATOM atom) {
    if (atom >= 1 && atom < firststring)
        return 0;
    std::lock_guard<std::mutex> hold(table.lock);
    if (atom < firststring || table.entries[atom - firststring].references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    entry& e = table.entries[atom - firststring];
    if (--e.references == 0)
        e.name.clear();
    return 0;
}

UINT copyname(const char* name, std::size_t length, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = length < room ? length : room;
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

UINT atomname(atomtable& table, ATOM atom, LPSTR buffer, int size) {
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (atom < firststring) {
        char text[8];
        int n = std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(atom));
        return copyname(text, static_cast<std::size_t>(n), buffer, size);
    }
    std::lock_guard<std::mutex> hold(table.lock);
    const entry& e = table.entries[atom - firststring];
    if (e.references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return copyname(e.name.data(), e.name.size(), buffer, size);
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
    return addatom(localtable, name);
}
ATOM FindAtomA(LPCSTR name) {
    return findatom(localtable, name);
}
ATOM DeleteAtom(ATOM atom) {
    return deleteatom(localtable, atom);
}
ATOM GlobalAddAtomA(LPCSTR name) {
    return addatom(globaltable, name);
}
ATOM GlobalFindAtomA(LPCSTR name) {
    return findatom(globaltable, name);
}
ATOM GlobalDeleteAtom(ATOM atom) {
    return deleteatom(globaltable, atom);
}

UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (posixinjected("GetAtomNameA", atomtarget(atom)))
        return 0;
    return atomname(localtable, atom, buffer, size);
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (posixinjected("GlobalGetAtomNameA", atomtarget(atom)))
        return 0;
    return atomname(globaltable, atom, buffer, size);
}

void posixresetatoms() {
    empty(localtable);
    empty(globaltable);
}
