// The calls of the user atom table: registered window messages and clipboard formats share it
// with the names of the window classes, and GetClipboardFormatNameA names every atom of it.
#include "platform/posix/globalatoms.h"
#include "platform/posix/testhooks.h"

using namespace ownlayer;

namespace {

const void* formattarget(UINT format) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(format));
}

} // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (posixinjected("RegisterWindowMessageA", nullptr))
        return 0;
    return useraddname(name);
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    if (posixinjected("RegisterClipboardFormatA", nullptr))
        return 0;
    return useraddname(name);
}

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size) {
    if (posixinjected("GetClipboardFormatNameA", formattarget(format)))
        return 0;
    // The predefined formats below 0xC000 have no names.
    if (format > 0xFFFF)
        return 0;
    return static_cast<int>(useratomname(static_cast<ATOM>(format), buffer, size));
}
