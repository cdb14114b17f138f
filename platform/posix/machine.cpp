// The machine of the Linux layer: its computer name, as NetBIOS makes it from the host name (the
// first label, in capitals, at most 15 characters), and the code pages, 1252 and 437.
#include "platform/posix/testhooks.h"
#include "platform/posix/widetext.h"

#include <cctype>
#include <mutex>
#include <unistd.h>

using namespace ownlayer;

namespace {

std::mutex namelock;
std::string chosenname;

std::string computername() {
    {
        std::lock_guard<std::mutex> hold(namelock);
        if (!chosenname.empty())
            return chosenname;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return "LOCALHOST";
    std::string name(host);
    name = name.substr(0, name.find('.'));
    if (name.size() > MAX_COMPUTERNAME_LENGTH)
        name.resize(MAX_COMPUTERNAME_LENGTH);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Copies the name with its terminator, or sets the size that it needs.
template <typename unit>
BOOL copyname(const std::basic_string<unit>& name, unit* buffer, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (buffer == nullptr || *size <= name.size()) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    *size = static_cast<DWORD>(copycut(name, buffer, static_cast<int>(*size)));
    return TRUE;
}

} // namespace

void ownlayer::posixsetcomputername(const std::string& name) {
    std::lock_guard<std::mutex> hold(namelock);
    chosenname = name;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (posixinjected("GetComputerNameA", nullptr))
        return FALSE;
    return copyname(computername(), buffer, size);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    if (posixinjected("GetComputerNameW", nullptr))
        return FALSE;
    return copyname(widefromansi(computername().c_str()), buffer, size);
}

UINT GetACP() {
    return 1252;
}

UINT GetOEMCP() {
    return 437;
}
