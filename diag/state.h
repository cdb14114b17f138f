// Process-wide state of the diagnostic facility shared by its sinks and its log-file setup.
#pragma once

#include "diag/diag.h"

extern debugsink* installedsink;
extern char logpath[MAX_PATH + 1];
extern HANDLE logmutex;
