// Test support for the window report, on both targets: the test's windows live in a stage, a
// borderless top-level window at the screen's origin that the walk never lists, so that a test
// sees only its own windows on the Linux layer's desktop and on a real one alike. The classes
// are global, as the report's class query finds no other. Also a recording sink for the report,
// and the texts that its lines carry.
#pragma once

#include "platform/platform.h"
#include "support/capture.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

class desktoptest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a global class of our own; returns its atom. Unregistered after the test.
    ATOM registerclass(const char* name, int wndextra = 0, int clsextra = 0);
    // A child window at 10,20 of 300 by 200, of `parent` or, without one, of the stage (a root
    // of the test's tree).
    HWND makewindow(const char* classname, const char* title, HWND parent = nullptr);
    // A root of the system class `classname` (made with that spelling), and the class atom.
    HWND makecontrol(const char* classname, const char* title, ATOM& atom);
    // A real top-level window, destroyed after the test.
    HWND maketoplevel(const char* classname, const char* title);
    // The tree walk over the test's roots, in the order they were made, as the top-level
    // enumeration would deliver them.
    void walkroots();
    // The texts that `body` writes through the diagnostic output, joined.
    std::string recorded(const std::function<void()>& body);

    quietdiag quiet;
    recordingsink sink;
    HWND stage = nullptr;
    std::vector<HWND> roots;
    std::vector<HWND> toplevels;
    std::vector<std::string> classnames;
};

// The class record that registerclass registers (name given as text or as an atom).
WNDCLASSEXA testclassrecord(LPCSTR name, int wndextra, int clsextra);

// "%08lx" of a handle or address.
std::string hexof(const void* handle);
// A wide text of the given units, each its own wchar_t.
std::wstring units(std::initializer_list<unsigned> list);
// The report's lines, each without its "\n".
std::vector<std::string> splitlines(const std::string& text);
// The report's lines without the unindented lines of the window description (ids, records,
// extra bytes), which the description's own tests check.
std::vector<std::string> treelines(const std::string& text);
// The module text of a window: its file name in single quotes.
std::string ownmodule(HWND window);
