// The handle table of the kernel objects of the Linux layer other than mutexes.
#include "platform/posix/handles.h"

#include <atomic>
#include <map>
#include <mutex>

using namespace ownlayer;

namespace {

std::atomic<std::uintptr_t> nexthandle{0x104};
std::mutex tablelock;
std::map<HANDLE, std::shared_ptr<kernelobject>> objects;

} // namespace

HANDLE ownlayer::newkernelhandle() {
    return reinterpret_cast<HANDLE>(nexthandle.fetch_add(4));
}

HANDLE ownlayer::addkernelobject(std::shared_ptr<kernelobject> object) {
    HANDLE handle = newkernelhandle();
    std::lock_guard<std::mutex> hold(tablelock);
    objects[handle] = std::move(object);
    return handle;
}

std::shared_ptr<kernelobject> ownlayer::findkernelobject(HANDLE handle) {
    std::lock_guard<std::mutex> hold(tablelock);
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : it->second;
}

BOOL ownlayer::closekernelobject(HANDLE handle) {
    // Closing the pseudo handle of the current process does nothing and succeeds.
    if (handle == GetCurrentProcess())
        return TRUE;
    std::shared_ptr<kernelobject> object;
    {
        std::lock_guard<std::mutex> hold(tablelock);
        auto it = objects.find(handle);
        if (it == objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        objects.erase(it);
    }
    return TRUE;
}
