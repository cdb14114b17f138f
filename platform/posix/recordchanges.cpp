// Changes of the records that the window and class queries fill, for the tests of a record
// that differs between two queries.
#include "platform/posix/desktoprecords.h"
#include "platform/posix/testhooks.h"

#include <mutex>
#include <vector>

using namespace ownlayer;

namespace {

struct recordchange {
    std::string call;
    const void* target;
    // Matching queries still to pass unchanged; posixchanged counts it down in place, and at 0 the
    // change applies to each later match until the list is cleared.
    unsigned skip;
    std::function<void(void*)> change;
};

std::mutex changelock;
std::vector<recordchange> changes;

} // namespace

void ownlayer::posixchangerecord(const std::string& call, const void* target, unsigned skip,
                                 std::function<void(void* record)> change) {
    std::lock_guard<std::mutex> hold(changelock);
    changes.push_back({call, target, skip, std::move(change)});
}

void ownlayer::posixchanged(const char* call, const void* target, void* record) {
    // Copies taken under the lock and run after it is released, so a change may itself call
    // posixchangerecord or clearrecordchanges without deadlocking on the non-recursive mutex.
    std::vector<std::function<void(void*)>> due;
    {
        std::lock_guard<std::mutex> hold(changelock);
        for (recordchange& c : changes) {
            // Targets compare by pointer value, so equal text at another address does not match.
            if (c.call != call || (c.target != nullptr && c.target != target))
                continue;
            // With skip 2, the first two matches pass and the third is changed.
            if (c.skip > 0)
                --c.skip;
            else
                due.push_back(c.change);
        }
    }
    for (const auto& change : due)
        change(record);
}

void ownlayer::clearrecordchanges() {
    std::lock_guard<std::mutex> hold(changelock);
    changes.clear();
}
