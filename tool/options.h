// The command line of desksnap. Without arguments the tool writes the plain report; options
// choose the extended report, the atoms alone, a series of reports, and a file to write.
#pragma once

#include "inspector/inspector.h"

#include <cstdio>
#include <string>
#include <vector>

struct tooloptions {
    reportkind kind = reportkind::plain;
    // Seconds between the starts of two reports of a series; 0: one report.
    double every = 0;
    // Reports of a series; 0: until Ctrl+C.
    unsigned long count = 0;
    // The file that the reports go to (-o); empty: standard output.
    std::string output;
};

// What the command line asks for: a run, or an exit with `exitcode` after `out` (standard
// output: help, version) or `err` (standard error: a usage error) was written.
struct toolcommand {
    bool run = false;
    tooloptions options;
    int exitcode = 0;
    std::string out;
    std::string err;
};

toolcommand parsetoolarguments(const std::vector<std::string>& arguments, const char* version);

// Runs the reports that `options` ask for; returns the exit code: 0, or 2 after a message on
// standard error when the output cannot be written (a closed pipe ends the run quietly).
int runtool(const tooloptions& options, const char* version);

// Ctrl+C (SIGINT natively) from now on only asks the run to end; true once it has.
void catchinterrupt();
bool interrupted();

// The files that the tool writes go through these alone. `mode` is fopen's.
FILE* openoutputfile(const std::string& path, const char* mode);
// Renames `from` over `to` in one step, replacing an existing `to`; false with the system's
// reason in `why`.
bool replaceoutputfile(const std::string& from, const std::string& to, std::string& why);
void removeoutputfile(const std::string& path);
// Whether `path` names something that is there and is no plain file (a device such as
// /dev/null or /dev/stdout, a pipe): it is written in place, never replaced by a file.
bool isspecialfile(const std::string& path);
