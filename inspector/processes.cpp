// The processes of the extended report: every process of a Toolhelp snapshot, with its parent,
// threads, session, bitness, exe name and full image path. No command line, no environment.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/entrypoints.h"
#include "inspector/inspector.h"
#include "inspector/sectioncalls.h"
#include "text/text.h"

namespace {

constexpr DWORD imagebuffersize = 1024;
// PROCESS_QUERY_LIMITED_INFORMATION, which XP's headers do not name.
constexpr DWORD querylimited = 0x1000;

std::string sessiontext(DWORD pid) {
    DWORD session = 0;
    if (!ProcessIdToSessionId(pid, &session))
        return std::string(grammar::failedvalue);
    return stringformat(grammar::numberformat, static_cast<unsigned long>(session));
}

std::string bitstext(const processcalls& calls, HANDLE process) {
    if (process == nullptr)
        return std::string(grammar::failedvalue);
    if (calls.iswow64 == nullptr) // a system without WOW64 is a 32-bit one
        return std::string(calls.system64 ? grammar::failedvalue : grammar::bits32);
    BOOL wow64 = FALSE;
    if (!calls.iswow64(process, &wow64))
        return std::string(grammar::failedvalue);
    return std::string(wow64 || !calls.system64 ? grammar::bits32 : grammar::bits64);
}

std::string imagetext(const processcalls& calls, HANDLE process) {
    if (process == nullptr || calls.queryimage == nullptr)
        return std::string(grammar::failedvalue);
    wchar_t image[imagebuffersize];
    DWORD size = imagebuffersize;
    if (!calls.queryimage(process, 0, image, &size) || size >= imagebuffersize)
        return std::string(grammar::failedvalue);
    return quotewide(image, size);
}

void listprocess(const processcalls& calls, const PROCESSENTRY32W& entry) {
    // Where the process opens, the bitness and the image come from its handle.
    HANDLE process = calls.queryimage != nullptr || calls.iswow64 != nullptr
                         ? OpenProcess(querylimited, FALSE, entry.th32ProcessID)
                         : nullptr;
    std::size_t namelength = 0;
    while (namelength < MAX_PATH && entry.szExeFile[namelength] != 0)
        ++namelength;
    std::string session = sessiontext(entry.th32ProcessID);
    std::string bits = bitstext(calls, process);
    std::string exe = quotewide(entry.szExeFile, namelength);
    std::string image = imagetext(calls, process);
    if (process != nullptr)
        CloseHandle(process);
    debugprint(grammar::processlineformat, static_cast<unsigned long>(entry.th32ProcessID),
               static_cast<unsigned long>(entry.th32ParentProcessID),
               static_cast<unsigned>(entry.cntThreads), session.c_str(), bits.c_str(), exe.c_str(),
               image.c_str());
}

} // namespace

processcalls systemprocesscalls() {
    processcalls calls{};
    calls.queryimage = entrypoint<queryimagecall>("kernel32.dll", "QueryFullProcessImageNameW");
    calls.iswow64 = entrypoint<wow64call>("kernel32.dll", "IsWow64Process");
    // A 64-bit tool runs on a 64-bit system; a 32-bit one does when it runs under WOW64.
    BOOL ownwow64 = FALSE;
    calls.system64 =
        sizeof(void*) == 8 ||
        (calls.iswow64 != nullptr && calls.iswow64(GetCurrentProcess(), &ownwow64) && ownwow64);
    return calls;
}

void listprocesses() {
    listprocesseswith(systemprocesscalls());
}

void listprocesseswith(const processcalls& calls) {
    debugprint("%hs", grammar::processesheader);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        debugerror(grammar::processeserror);
        return;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        listprocess(calls, entry);
    CloseHandle(snapshot);
}
