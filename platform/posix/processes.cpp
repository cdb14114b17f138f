// The processes of the system as Toolhelp and the process handles show them, read from /proc:
// the pid, the parent, the thread count and the file name of every process, the session
// (the kernel's session of the process), and through a handle the full image path and whether
// it runs as 32 bits on a 64-bit kernel. A process whose image the layer cannot read cannot be
// opened, as Windows refuses to open a process without the rights to it.
#include "platform/posix/handles.h"
#include "platform/posix/testhooks.h"
#include "platform/posix/widetext.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

using namespace ownlayer;

namespace {

struct snapshotobject : kernelobject {
    std::vector<PROCESSENTRY32W> entries;
    std::size_t next = 0;
};

struct processobject : kernelobject {
    DWORD pid = 0;
    std::wstring image;
    BOOL wow64 = FALSE;
};

std::mutex chosenlock;
bool processeschosen = false;
std::vector<posixprocess> chosenprocesses;

const void* pidtarget(DWORD pid) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pid));
}

// The processes that a test set, if it set them.
bool chosen(std::vector<posixprocess>& list) {
    std::lock_guard<std::mutex> hold(chosenlock);
    if (processeschosen)
        list = chosenprocesses;
    return processeschosen;
}

bool readfile(const std::string& path, std::string& text) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(n));
    close(fd);
    return n == 0;
}

std::string procpath(DWORD pid, const char* leaf) {
    return "/proc/" + std::to_string(pid) + "/" + leaf;
}

// The file that a process runs, or false when it cannot be read (no rights, or a kernel thread).
bool imageof(DWORD pid, std::string& path) {
    char target[PATH_MAX];
    ssize_t n = readlink(procpath(pid, "exe").c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target)
        return false;
    path.assign(target, static_cast<std::size_t>(n));
    return true;
}

std::string filename(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name, parent and thread count from /proc/PID/stat; its name is in parentheses and may hold
// any character, so the fields are counted from the last parenthesis.
bool readstat(DWORD pid, std::string& name, DWORD& parent, DWORD& threads) {
    std::string stat;
    if (!readfile(procpath(pid, "stat"), stat))
        return false;
    std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    name = stat.substr(open + 1, close - open - 1);
    // After the name: state, ppid, then 15 more fields up to num_threads, the 20th of the line.
    unsigned long values[18] = {};
    const char* p = stat.c_str() + close + 1;
    for (int field = 0; field < 18; ++field) {
        while (*p == ' ')
            ++p;
        if (*p == 0)
            return false;
        values[field] = std::strtoul(p, nullptr, 10);
        while (*p != ' ' && *p != 0)
            ++p;
    }
    parent = static_cast<DWORD>(values[1]);
    threads = static_cast<DWORD>(values[17]);
    return true;
}

void setname(PROCESSENTRY32W& entry, const std::wstring& name) {
    copycut(name, entry.szExeFile, MAX_PATH);
}

PROCESSENTRY32W blankentry(DWORD pid, DWORD parent, DWORD threads) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    entry.th32ProcessID = pid;
    entry.cntThreads = threads;
    entry.th32ParentProcessID = parent;
    entry.pcPriClassBase = 8; // the normal priority class
    return entry;
}

std::vector<PROCESSENTRY32W> systemprocesses() {
    std::vector<PROCESSENTRY32W> entries;
    DIR* dir = opendir("/proc");
    if (dir == nullptr)
        return entries;
    while (dirent* d = readdir(dir)) {
        if (!std::isdigit(static_cast<unsigned char>(d->d_name[0])))
            continue;
        DWORD pid = static_cast<DWORD>(std::strtoul(d->d_name, nullptr, 10));
        std::string name, image;
        DWORD parent = 0, threads = 0;
        // A process that ended since the listing is left out.
        if (!readstat(pid, name, parent, threads))
            continue;
        PROCESSENTRY32W entry = blankentry(pid, parent, threads);
        // The kernel cuts the name of the stat line to 15 bytes; the image's name is whole.
        setname(entry, widefromutf8(imageof(pid, image) ? filename(image) : name));
        entries.push_back(entry);
    }
    closedir(dir);
    return entries;
}

std::vector<PROCESSENTRY32W> entriesof(const std::vector<posixprocess>& list) {
    std::vector<PROCESSENTRY32W> entries;
    for (const posixprocess& p : list) {
        entries.push_back(blankentry(p.pid, p.parent, p.threads));
        setname(entries.back(), p.name);
    }
    return entries;
}

// True when a program file is 32-bit ELF and the kernel is a 64-bit one.
BOOL runsas32on64(const std::string& path) {
    unsigned char ident[EI_NIDENT] = {};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    ssize_t n = read(fd, ident, sizeof ident);
    close(fd);
    if (n != EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_CLASS] != ELFCLASS32)
        return FALSE;
    utsname machine{};
    return uname(&machine) == 0 && std::strstr(machine.machine, "64") != nullptr ? TRUE : FALSE;
}

std::shared_ptr<processobject> openchosen(const std::vector<posixprocess>& list, DWORD pid) {
    for (const posixprocess& p : list) {
        if (p.pid != pid)
            continue;
        if (p.image.empty()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        auto object = std::make_shared<processobject>();
        object->pid = pid;
        object->image = p.image;
        object->wow64 = p.wow64;
        return object;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

std::shared_ptr<processobject> opensystem(DWORD pid) {
    std::string name, image;
    DWORD parent = 0, threads = 0;
    if (pid == 0 || pid > INT_MAX || !readstat(pid, name, parent, threads)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!imageof(pid, image)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto object = std::make_shared<processobject>();
    object->pid = pid;
    object->image = widefromutf8(image);
    object->wow64 = runsas32on64(image);
    return object;
}

std::shared_ptr<processobject> openprocess(DWORD pid) {
    std::vector<posixprocess> list;
    return chosen(list) ? openchosen(list, pid) : opensystem(pid);
}

// The object of a process handle, or of the pseudo handle of the current process, which is
// always the real one; null with ERROR_INVALID_HANDLE for any other value.
std::shared_ptr<processobject> processof(HANDLE handle) {
    if (handle == GetCurrentProcess()) {
        if (std::shared_ptr<processobject> own = opensystem(GetCurrentProcessId()))
            return own;
    }
    auto object = std::dynamic_pointer_cast<processobject>(findkernelobject(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

BOOL nextentry(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
    auto object = std::dynamic_pointer_cast<snapshotobject>(findkernelobject(snapshot));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (first)
        object->next = 0;
    if (object->next >= object->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    DWORD size = entry->dwSize;
    *entry = object->entries[object->next++];
    entry->dwSize = size;
    return TRUE;
}

} // namespace

void ownlayer::posixsetprocesses(const std::vector<posixprocess>* processes) {
    std::lock_guard<std::mutex> hold(chosenlock);
    processeschosen = processes != nullptr;
    chosenprocesses = processes ? *processes : std::vector<posixprocess>();
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processid) {
    (void)processid;
    if (posixinjected("CreateToolhelp32Snapshot", nullptr))
        return INVALID_HANDLE_VALUE;
    auto object = std::make_shared<snapshotobject>();
    if (flags & TH32CS_SNAPPROCESS) {
        std::vector<posixprocess> list;
        object->entries = chosen(list) ? entriesof(list) : systemprocesses();
    }
    return addkernelobject(object);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    if (posixinjected("Process32FirstW", snapshot))
        return FALSE;
    return nextentry(snapshot, entry, true);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    if (posixinjected("Process32NextW", snapshot))
        return FALSE;
    return nextentry(snapshot, entry, false);
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
}

HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processid) {
    (void)access;
    (void)inherit;
    if (posixinjected("OpenProcess", pidtarget(processid)))
        return nullptr;
    std::shared_ptr<processobject> object = openprocess(processid);
    return object ? addkernelobject(object) : nullptr;
}

BOOL ProcessIdToSessionId(DWORD processid, DWORD* sessionid) {
    if (posixinjected("ProcessIdToSessionId", pidtarget(processid)))
        return FALSE;
    if (sessionid == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<posixprocess> list;
    if (chosen(list)) {
        for (const posixprocess& p : list) {
            if (p.pid == processid) {
                *sessionid = p.session;
                return TRUE;
            }
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pid_t session = processid <= INT_MAX ? getsid(static_cast<pid_t>(processid)) : -1;
    if (processid == 0 || session < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *sessionid = static_cast<DWORD>(session);
    return TRUE;
}

BOOL IsWow64Process(HANDLE process, PBOOL wow64) {
    if (posixinjected("IsWow64Process", process))
        return FALSE;
    std::shared_ptr<processobject> object = processof(process);
    if (!object)
        return FALSE;
    *wow64 = object->wow64;
    return TRUE;
}

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR buffer, PDWORD size) {
    if (posixinjected("QueryFullProcessImageNameW", process))
        return FALSE;
    if ((flags & ~PROCESS_NAME_NATIVE) != 0 || size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<processobject> object = processof(process);
    if (!object)
        return FALSE;
    // The whole path and its terminator, or nothing.
    if (buffer == nullptr || *size <= object->image.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *size = static_cast<DWORD>(copycut(object->image, buffer, static_cast<int>(*size)));
    return TRUE;
}
