// Test support for the window report on the Linux layer: a fresh desktop and atom tables for
// every test, a recording sink for the report, and the texts that its lines carry.
#pragma once

#ifndef _WIN32

#include "platform/posix/testhooks.h"
#include "support/capture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class desktoptest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a class of our own; returns its atom.
    ATOM registerclass(const char* name, int wndextra = 0, int clsextra = 0);
    HWND makewindow(const char* classname, const char* title, HWND parent = nullptr);
    // The texts that `body` writes through the diagnostic output, joined.
    std::string recorded(const std::function<void()>& body);

    quietdiag quiet;
    recordingsink sink;
};

// The class record that registerclass registers (name given as text or as an atom).
WNDCLASSEXA testclassrecord(LPCSTR name, int wndextra, int clsextra);

// "%08lx" of a handle or address.
std::string hexof(const void* handle);
// The report's lines, each without its "\n".
std::vector<std::string> splitlines(const std::string& text);
// The report's lines without the unindented lines of the window description (ids, records,
// extra bytes), which the description's own tests check.
std::vector<std::string> treelines(const std::string& text);
// The module text of a window: its file name in single quotes.
std::string ownmodule(HWND window);

#endif
