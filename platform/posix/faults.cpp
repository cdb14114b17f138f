// Injected faults of the Linux layer, for the failure paths of the tests.
#include "platform/posix/testhooks.h"

#include <mutex>
#include <vector>

using namespace ownlayer;

namespace {

// Keeps a list of faults, guarded by its own lock, which posixfailcall extends, posixclearfaults
// empties and posixinjected consults by call name and target, where a null target in the fault
// fits every target.
struct fault {
    std::string call;
    DWORD code;
    const void* target;
    unsigned skip;
};

std::mutex faultlock;
std::vector<fault> faults;
bool anyfault = false;

} // namespace

void ownlayer::posixfailcall(const std::string& call, DWORD code, const void* target,
                             unsigned skip) {
    std::lock_guard<std::mutex> hold(faultlock);
    faults.push_back({call, code, target, skip});
    anyfault = true;
}

void ownlayer::posixclearfaults() {
    std::lock_guard<std::mutex> hold(faultlock);
    faults.clear();
    anyfault = false;
}

bool ownlayer::posixinjected(const char* call, const void* target) {
    std::lock_guard<std::mutex> hold(faultlock);
    if (!anyfault)
        return false;
    for (fault& f : faults) {
        if (f.call != call || (f.target != nullptr && f.target != target))
            continue;
        // The first matching fault decides, even while it still skips. With skip 2, two matching
        // calls pass and the later ones fail until the faults are cleared.
        if (f.skip > 0) {
            --f.skip;
            return false;
        }
        SetLastError(f.code);
        return true;
    }
    return false;
}
