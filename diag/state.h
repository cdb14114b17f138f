// Process-wide state of the diagnostic facility shared by its sinks and its log-file setup.
#pragma once

#include "diag/diag.h"

extern debugsink* installedsink;
extern char logpath[MAX_PATH + 1];
extern HANDLE logmutex;

// Appends one text to the log file, serialised with the other threads' texts.
void tologfile(const char* text);
