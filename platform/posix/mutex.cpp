// Unnamed process-local mutexes behind handles, with the Win32 rules of ownership: a mutex is
// recursive for its owner; a release hands it to the longest waiter; closing a handle leaves
// the ownership as it is; a mutex whose owning thread ends is abandoned, and the next thread to
// wait for it owns it and learns so from WAIT_ABANDONED.
#include "platform/posix/handles.h"
#include "platform/posix/testhooks.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace ownlayer;

namespace {

// A thread that waits for a mutex, woken alone when the mutex is handed to it.
struct waiter {
    std::thread::id thread;
    std::condition_variable handedover;
};

struct mutexobject {
    HANDLE handle = nullptr;
    std::mutex statelock;
    std::thread::id owner;
    unsigned depth = 0;
    // Set when the owner ended without releasing; told to the next owner.
    bool abandoned = false;
    // The threads that wait, longest first; a release makes the first one the owner.
    std::deque<waiter*> waiters;
};

std::mutex observerlock;
std::function<void(HANDLE, const char*)> observer;

void tellobserver(const mutexobject& object, const char* event) {
    std::lock_guard<std::mutex> hold(observerlock);
    if (observer)
        observer(object.handle, event);
}

// Gives a mutex that its owner let go of to the longest waiter, if any (statelock held).
void handtonextwaiter(mutexobject& object) {
    tellobserver(object, "released");
    object.owner = std::thread::id();
    object.depth = 0;
    if (object.waiters.empty())
        return;
    waiter* next = object.waiters.front();
    object.waiters.pop_front();
    object.owner = next->thread;
    object.depth = 1;
    next->handedover.notify_one();
}

// A waiter's place in the queue for the length of its wait. A wait that ends without the
// mutex, by a time-out or because the thread ends while it waits (cancelled), takes the waiter
// out of the queue; a mutex that a release had already handed to a thread that ends goes on to
// the next waiter, so that a thread that ended never owns it. Destroyed with statelock held.
struct queuedwaiter {
    mutexobject& object;
    waiter me;
    bool owns = false;

    queuedwaiter(mutexobject& object, std::thread::id self) : object(object), me{self, {}} {
        object.waiters.push_back(&me);
    }
    queuedwaiter(const queuedwaiter&) = delete;
    queuedwaiter& operator=(const queuedwaiter&) = delete;
    ~queuedwaiter() {
        if (owns)
            return;
        auto& queue = object.waiters;
        auto place = std::find(queue.begin(), queue.end(), &me);
        if (place != queue.end())
            queue.erase(place);
        else if (object.owner == me.thread)
            handtonextwaiter(object);
    }
};

// Abandons every mutex that a thread still owns when that thread ends. The references also
// keep a mutex alive after its handle is closed, as the owner's hold does on Win32.
struct ownedmutexes {
    std::vector<std::shared_ptr<mutexobject>> held;
    ~ownedmutexes() {
        for (const std::shared_ptr<mutexobject>& object : held) {
            std::lock_guard<std::mutex> hold(object->statelock);
            object->abandoned = true;
            handtonextwaiter(*object);
        }
    }
};

thread_local ownedmutexes ownedbythisthread;

std::mutex handlelock;
std::map<HANDLE, std::shared_ptr<mutexobject>> handles;

std::shared_ptr<mutexobject> lookup(HANDLE handle) {
    std::lock_guard<std::mutex> hold(handlelock);
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second;
}

// The calling thread has just become the owner (statelock held).
DWORD takeownership(const std::shared_ptr<mutexobject>& object) {
    tellobserver(*object, "owned");
    ownedbythisthread.held.push_back(object);
    if (object->abandoned) {
        object->abandoned = false;
        return WAIT_ABANDONED;
    }
    return WAIT_OBJECT_0;
}

} // namespace

void ownlayer::posixsetmutexobserver(
    std::function<void(HANDLE mutex, const char* event)> newobserver) {
    std::lock_guard<std::mutex> hold(observerlock);
    observer = std::move(newobserver);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialowner, LPCSTR name) {
    (void)attributes;
    (void)name;
    if (posixinjected("CreateMutexA", nullptr))
        return nullptr;
    auto object = std::make_shared<mutexobject>();
    {
        std::lock_guard<std::mutex> hold(handlelock);
        object->handle = newkernelhandle();
        handles[object->handle] = object;
    }
    if (initialowner) {
        std::lock_guard<std::mutex> hold(object->statelock);
        object->owner = std::this_thread::get_id();
        object->depth = 1;
        takeownership(object);
    }
    return object->handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (posixinjected("WaitForSingleObject", handle))
        return WAIT_FAILED;
    std::shared_ptr<mutexobject> object = lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> hold(object->statelock);
    if (object->owner == self) {
        ++object->depth;
        return WAIT_OBJECT_0;
    }
    if (object->depth == 0 && object->waiters.empty()) {
        object->owner = self;
        object->depth = 1;
        return takeownership(object);
    }
    queuedwaiter entry(*object, self);
    tellobserver(*object, "waiting");
    auto ownsit = [&] { return object->owner == self; };
    if (milliseconds == INFINITE)
        entry.me.handedover.wait(hold, ownsit);
    else if (!entry.me.handedover.wait_for(hold, std::chrono::milliseconds(milliseconds), ownsit))
        return WAIT_TIMEOUT;
    entry.owns = true;
    return takeownership(object);
}

BOOL ReleaseMutex(HANDLE handle) {
    std::shared_ptr<mutexobject> object = lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(object->statelock);
    if (object->depth == 0 || object->owner != std::this_thread::get_id()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--object->depth > 0)
        return TRUE;
    auto& held = ownedbythisthread.held;
    held.erase(std::find(held.begin(), held.end(), object));
    handtonextwaiter(*object);
    return TRUE;
}

// Closing drops the handle only: an owner keeps the mutex until it releases it or ends, and
// waiters keep the object alive until they are done with it.
BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<mutexobject> object;
    {
        std::lock_guard<std::mutex> hold(handlelock);
        auto it = handles.find(handle);
        if (it == handles.end())
            return closekernelobject(handle);
        object = std::move(it->second);
        handles.erase(it);
    }
    std::lock_guard<std::mutex> hold(object->statelock);
    tellobserver(*object, "closed");
    return TRUE;
}
