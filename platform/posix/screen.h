// The monitors of the Linux layer, for the window calls that place windows on them.
#pragma once

#include "platform/platform.h"

namespace ownlayer {

// The rectangle and the work area of the primary monitor.
RECT primarymonitor();
RECT primaryworkarea();

} // namespace ownlayer
