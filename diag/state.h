// Process-wide state of the diagnostic facility shared by its sinks and its log-file setup.
// Internal: not installed. The tests reach the state through this header too.
#pragma once

#include "diag/diag.h"

#include <atomic>
#include <cstddef>

// A sink of the facility's own: a debugsink that also takes a text whose length its caller
// already knows, so that a sink that needs the length does not measure the text again.
class ownsink : public debugsink {
  public:
    void output(const char* text) override;
    // `text` holds its first NUL at `length`.
    virtual void write(const char* text, std::size_t length) = 0;

  protected:
    ~ownsink() = default;
};

// The caller's sink object. Writers read it while debugsetsink may change it.
extern std::atomic<debugsink*> installedsink;

// The log file's path and mutex as the last switch left them. Writers and switches take them
// under the log file's own lock; they are here for the tests to read.
extern char logpath[MAX_PATH + 1];
extern HANDLE logmutex;

// The log-file sink: appends one text to the log file, serialised with the other threads'
// texts.
ownsink& logfilesink();

// debugoutput of a text whose first NUL is at `length`, for callers that know it: the sinks
// that take a length are spared measuring it again.
void debugoutputlength(const char* text, std::size_t length);
