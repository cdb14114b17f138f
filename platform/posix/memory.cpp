// The memory probe: asks the kernel whether bytes of our own process can be read, so that the
// probe itself never faults.
#include "platform/posix/testhooks.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

using namespace ownlayer;

namespace {

std::atomic<std::uint64_t> probes{0};

// Addresses below this are never readable, whatever is mapped there.
constexpr std::uintptr_t lowestreadable = 0x10000;

// Our own process id, asked once (and again in a forked child) rather than on every probe.
pid_t ownpid() {
    static pid_t pid = [] {
        pthread_atfork(nullptr, nullptr, [] { pid = getpid(); });
        return getpid();
    }();
    return pid;
}

// Reads through process_vm_readv on ourselves; false when the kernel refuses the call itself.
bool readself(const void* address, std::size_t size, bool& readable) {
    static bool unavailable = false;
    if (unavailable)
        return false;
    unsigned char scratch[4096];
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done < sizeof scratch ? size - done : sizeof scratch;
        iovec local{scratch, chunk};
        iovec remote{const_cast<unsigned char*>(static_cast<const unsigned char*>(address)) + done,
                     chunk};
        ssize_t n = process_vm_readv(ownpid(), &local, 1, &remote, 1, 0);
        if (n < 0 && (errno == ENOSYS || errno == EPERM)) {
            unavailable = true;
            return false;
        }
        if (n != static_cast<ssize_t>(chunk)) {
            readable = false;
            return true;
        }
        done += chunk;
    }
    readable = true;
    return true;
}

// Fallback: the kernel copies the bytes into a pipe, and EFAULT means unreadable.
bool readthroughpipe(const void* address, std::size_t size) {
    static std::mutex lock;
    static int fds[2] = {-1, -1};
    std::lock_guard<std::mutex> hold(lock);
    if (fds[0] < 0 && pipe(fds) != 0)
        return false;
    unsigned char drain[4096];
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done < sizeof drain ? size - done : sizeof drain;
        ssize_t n = write(fds[1], static_cast<const unsigned char*>(address) + done, chunk);
        if (n > 0) {
            std::size_t left = static_cast<std::size_t>(n);
            while (left > 0) {
                ssize_t r = read(fds[0], drain, left);
                if (r <= 0)
                    break;
                left -= static_cast<std::size_t>(r);
            }
        }
        if (n != static_cast<ssize_t>(chunk))
            return false;
        done += chunk;
    }
    return true;
}

} // namespace

std::uint64_t ownlayer::posixprobecount() {
    return probes.load();
}

BOOL IsBadReadPtr(const void* address, UINT_PTR size) {
    ++probes;
    if (size == 0)
        return FALSE;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address);
    if (start < lowestreadable || start + size < start)
        return TRUE;
    bool readable = false;
    if (readself(address, size, readable))
        return readable ? FALSE : TRUE;
    return readthroughpipe(address, size) ? FALSE : TRUE;
}
