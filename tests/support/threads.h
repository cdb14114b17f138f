// Test support: runs bodies on threads of their own and ends the test run, with a message, when
// one of them never returns, since a hung thread cannot be taken back.
#pragma once

#include <functional>
#include <vector>

// Runs every body on its own thread at once and waits for all of them. A run in which some
// thread has not returned after a minute is taken for a hang: it is reported and the process
// ends with exit code 1.
void runthreads(const std::vector<std::function<void()>>& bodies, const char* what);
