// Unnamed process-local mutexes behind handles, with the Win32 rules of ownership.
#include "platform/posix/testhooks.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct mutexobject {
    std::recursive_timed_mutex lock;
    std::mutex statelock;
    std::thread::id owner;
    unsigned depth = 0;
};

std::mutex handlelock;
std::map<HANDLE, std::shared_ptr<mutexobject>> handles;
std::uintptr_t nexthandle = 0x104;

std::shared_ptr<mutexobject> lookup(HANDLE handle) {
    std::lock_guard<std::mutex> hold(handlelock);
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second;
}

} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialowner, LPCSTR name) {
    (void)attributes;
    (void)name;
    if (posixinjected("CreateMutexA", nullptr))
        return nullptr;
    auto object = std::make_shared<mutexobject>();
    if (initialowner) {
        object->lock.lock();
        object->owner = std::this_thread::get_id();
        object->depth = 1;
    }
    std::lock_guard<std::mutex> hold(handlelock);
    HANDLE handle = reinterpret_cast<HANDLE>(nexthandle);
    nexthandle += 4;
    handles[handle] = object;
    return handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (posixinjected("WaitForSingleObject", handle))
        return WAIT_FAILED;
    std::shared_ptr<mutexobject> object = lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (milliseconds == INFINITE)
        object->lock.lock();
    else if (!object->lock.try_lock_for(std::chrono::milliseconds(milliseconds)))
        return WAIT_TIMEOUT;
    std::lock_guard<std::mutex> hold(object->statelock);
    object->owner = std::this_thread::get_id();
    ++object->depth;
    return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE handle) {
    std::shared_ptr<mutexobject> object = lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> hold(object->statelock);
        if (object->depth == 0 || object->owner != std::this_thread::get_id()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--object->depth == 0)
            object->owner = std::thread::id();
    }
    object->lock.unlock();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<mutexobject> object;
    {
        std::lock_guard<std::mutex> hold(handlelock);
        auto it = handles.find(handle);
        if (it == handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        handles.erase(it);
    }
    // A mutex is never destroyed while it is held: the closing owner gives it up first, and
    // one that another thread still holds is kept.
    std::lock_guard<std::mutex> hold(object->statelock);
    if (object->depth > 0) {
        if (object->owner == std::this_thread::get_id()) {
            for (; object->depth > 0; --object->depth)
                object->lock.unlock();
        } else {
            static std::vector<std::shared_ptr<mutexobject>> held;
            std::lock_guard<std::mutex> keep(handlelock);
            held.push_back(object);
        }
    }
    return TRUE;
}
