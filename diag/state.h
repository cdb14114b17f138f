// Process-wide state of the diagnostic facility shared by its sinks and its log-file setup.
#pragma once

#include "diag/diag.h"

extern debugsink* installedsink;
extern char logpath[MAX_PATH + 1];
extern HANDLE logmutex;

// debugoutput of a text whose first NUL is at `length`, for callers that know it: the sinks
// that take a length are spared measuring it again.
void debugoutputlength(const char* text, std::size_t length);

// Appends one text to the log file, serialised with the other threads' texts.
void tologfile(const char* text);
