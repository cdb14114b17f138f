// Ctrl+C during a series of reports: it asks the run to end after the report it is writing.
#include "tool/options.h"

#include "hostio/hostio.h"

#include <atomic>

namespace {

std::atomic<bool> stop{false};

void askstop() {
    stop = true;
}

} // namespace

void catchinterrupt() {
    hostio::oninterrupt(askstop);
}

bool interrupted() {
    return stop;
}
