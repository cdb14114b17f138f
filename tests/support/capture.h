// Test support: capture what a piece of code writes to standard output or standard error, and
// a sink object that records every text it receives.
#pragma once

#include "diag/diag.h"

#include <functional>
#include <string>
#include <vector>

// Runs `body` with the stream's file descriptor redirected to a file and returns what was
// written, read back in text mode (so line ends read as "\n" on every target).
std::string capturestdout(const std::function<void()>& body);
std::string capturestderr(const std::function<void()>& body);

// Records each text handed to it.
class recordingsink : public debugsink {
  public:
    void output(const char* text) override { texts.push_back(text); }
    std::string joined() const;
    std::vector<std::string> texts;
};

// Saves the diagnostic configuration, clears it for a test and restores it afterwards.
class quietdiag {
  public:
    quietdiag();
    ~quietdiag();

  private:
    std::uint32_t savedflags;
};

// The folder before a log file's bare name on this target: the current directory.
#ifdef _WIN32
constexpr const char* logfolder = ".\\";
#else
constexpr const char* logfolder = "./";
#endif

// A fresh file name in the temporary directory.
std::string temporaryname(const char* stem);
// The whole content of a file, read in binary, or "" when it cannot be read.
std::string readbinary(const std::string& path);
