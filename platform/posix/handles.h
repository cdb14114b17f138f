// The handles of the kernel objects of the Linux layer other than mutexes (Toolhelp snapshots,
// processes). Every kind takes its values from one counter, so that no two handles are equal.
#pragma once

#include "platform/platform.h"

#include <memory>

namespace ownlayer {

struct kernelobject {
    virtual ~kernelobject() = default;
};

// A new handle value: a multiple of 4 from 0x104 up, as Win32's.
HANDLE newkernelhandle();
// A new handle of an object.
HANDLE addkernelobject(std::shared_ptr<kernelobject> object);
// The object of a handle, or null.
std::shared_ptr<kernelobject> findkernelobject(HANDLE handle);
// Closes a handle of an object, or the current process's pseudo handle; FALSE with
// ERROR_INVALID_HANDLE for any other value.
BOOL closekernelobject(HANDLE handle);

} // namespace ownlayer
