// Files: rename(2) replaces an existing file in one step, as MoveFileEx with
// MOVEFILE_REPLACE_EXISTING does.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The nearest of the codes that this layer has texts for.
DWORD errorof(int number) {
    switch (number) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat existing;
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && stat(to, &existing) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (std::rename(from, to) != 0) {
        SetLastError(errorof(errno));
        return FALSE;
    }
    return TRUE;
}
