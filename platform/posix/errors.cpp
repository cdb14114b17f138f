// The thread's last-error value and the system's error texts.
#include "platform/posix/testhooks.h"

#include <cstdlib>
#include <cstring>

using namespace ownlayer;

namespace {

// Each thread starts at 0 and sees only its own value. Reading does not clear it, and a
// FormatMessageA call that succeeds leaves it as it was, so it tells something only after a
// failure.
thread_local DWORD lasterror = 0;

struct errortext {
    DWORD code;
    const char* text;
};

// Texts for the codes that this layer sets and the common ones; each ends in a line end.
const errortext errortexts[] = {
    {0, "The operation succeeded.\n"},
    {1, "The function is not valid here.\n"},
    {2, "No such file exists.\n"},
    {3, "No such path exists.\n"},
    {5, "Access is refused.\n"},
    {6, "The handle is not valid.\n"},
    {8, "There is not enough memory for this operation.\n"},
    {14, "There is not enough memory to complete this operation.\n"},
    {18, "There are no more entries.\n"},
    {87, "A parameter is not valid.\n"},
    {111, "The name is longer than the buffer given.\n"},
    {120, "This function is not supported here.\n"},
    {122, "The buffer given is too small.\n"},
    {123, "The name is not valid.\n"},
    {126, "The module cannot be found.\n"},
    {127, "The procedure cannot be found.\n"},
    {183, "A file of this name already exists.\n"},
    {234, "More data is available than the buffer holds.\n"},
    {288, "The calling thread does not own this mutex.\n"},
    {317, "No message text exists for this code.\n"},
    {998, "The memory at this address cannot be accessed.\n"},
    {1004, "The flags are not valid.\n"},
    {1400, "The window handle is not valid.\n"},
    {1407, "No window class of this name is registered.\n"},
    {1410, "A window class of this name is already registered.\n"},
    {1411, "The window class does not exist.\n"},
    {1412, "The window class still has windows.\n"},
    {1413, "The index is not valid.\n"},
    {1461, "The monitor handle is not valid.\n"},
};

// The first match wins. Null means an unknown code, which differs from code 0, as that has a text
// of its own. The result points into the table, so callers copy it and never free it.
const char* findtext(DWORD code) {
    for (const errortext& e : errortexts)
        if (e.code == code)
            return e.text;
    return nullptr;
}

} // namespace

DWORD GetLastError() {
    return lasterror;
}

void SetLastError(DWORD code) {
    lasterror = code;
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD code, DWORD language, LPSTR buffer,
                     DWORD size, void* arguments) {
    (void)source;
    (void)language;
    (void)arguments;
    if (posixinjected("FormatMessageA", nullptr))
        return 0;
    // The table is the only source of texts, hence the required flag. The buffer is needed in both
    // modes, since the allocating one stores a pointer through it.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = findtext(code);
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Leaves out the terminator, which the copies below add: code 5 gives 19 and needs 20 bytes.
    DWORD length = static_cast<DWORD>(std::strlen(text));
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // Here the size is a minimum: for code 5, size 0 allocates 20 bytes and size 64 allocates
        // 64.
        DWORD room = length + 1 > size ? length + 1 : size;
        char* copy = static_cast<char*>(std::malloc(room));
        if (copy == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // In this mode the buffer argument is really the address of a char pointer. The caller
        // owns the block stored there and gives it back through LocalFree.
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
        return length;
    }
    // A short buffer is left untouched rather than given a cut text.
    if (size < length + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return length;
}

// Pairs with the malloc in FormatMessageA, so both must change together. Null is accepted, and the
// null result means success.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
