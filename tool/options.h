// The command line of desksnap. Without arguments the tool writes the plain report; options
// choose the extended report, the atoms alone, or a series of reports.
#pragma once

#include "inspector/inspector.h"

#include <string>
#include <vector>

struct tooloptions {
    reportkind kind = reportkind::plain;
    // Seconds between the starts of two reports of a series; 0: one report.
    double every = 0;
    // Reports of a series; 0: until Ctrl+C.
    unsigned long count = 0;
};

// What the command line asks for: a run, or an exit with `exitcode` after `out` (standard
// output: help, version) or `err` (standard error: usage) was written.
struct toolcommand {
    bool run = false;
    tooloptions options;
    int exitcode = 0;
    std::string out;
    std::string err;
};

toolcommand parsetoolarguments(const std::vector<std::string>& arguments, const char* version);

// Runs the reports that `options` ask for; returns the exit code.
int runtool(const tooloptions& options, const char* version);

// Ctrl+C (SIGINT natively) from now on only asks the run to end; true once it has.
void catchinterrupt();
bool interrupted();
