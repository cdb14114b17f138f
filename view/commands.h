// The subcommands of desksnap-view. Each lives in a cmd_*.cpp file of its own and is added to
// the command line by one line in viewmain.cpp.
#pragma once

#include "report/report.h"
#include "view/output.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>

namespace deskreport {

struct viewsettings {
    std::string codepagename;          // as --codepage gave it; empty without it
    codepage page = codepage::cp1252;  // the code page of the texts of the report being written
    int status = 0;                    // the exit code that the subcommand that ran chose
    std::uint32_t consolecodepage = 0; // as --console-codepage gave it; 0 without it
    std::string input;                 // the REPORT being written, as messages name it
};

// The code page in which to read the texts of `model`: UTF-8 for an input with a byte-order
// mark, else the one of --codepage, else the report's own (1252 when it names none).
codepage modelcodepage(const report& model, const viewsettings& settings);

// Reads report `index` of REPORT, a file or "-" for standard input: 1 is the first, -1 the
// last. Says on standard error how many reports a series holds, and writes the problems of the
// report as "desksnap-view: FILE:LINE: what" (the first 20, then their count). False, after one
// line that says why, when there is no report to read.
bool loadreport(const std::string& path, int index, report& model);
// How loadreport reads every report from here on (--console-codepage).
void setinputoptions(const readoptions& options);

// The stream of REPORT: standard input for "-" or nothing, else `file` opened on the path.
// Null, after "desksnap-view: FILE: why" on `messages`, when it does not open (a folder, a
// missing file, one its user may not read).
std::istream* openreport(const std::string& path, std::ifstream& file, std::ostream& messages);

// The REPORT argument of a subcommand that reads one report (standard input when left out),
// and its --index option.
void addreportargument(CLI::App* command, std::string& path);
void addindexoption(CLI::App* command, int& index);

// The -o FILE option of a command that writes: the file that its output replaces.
void addoutputoption(CLI::App* command, outputtarget& target);

// What a command does once its command line has been read; it returns the program's exit code.
using commandaction = std::function<int()>;
void setaction(CLI::App* command, viewsettings& settings, commandaction action);

// A subcommand that reads one REPORT and hands the model to `action`, which writes to `out`:
// standard output, or the file of -o (byte for byte to a console too, when `binary`). The exit
// code is the one `action` returns; 2 when there is no report to read or when the output could
// not be written. A `check` runs first, before any output is opened: an exit code other than 0
// ends the command with it (after the check has said why). The command is returned for its
// own options.
using reportaction =
    std::function<int(std::ostream& out, const report& model, const viewsettings& settings)>;
using reportcheck = std::function<int(const report& model, const viewsettings& settings)>;
CLI::App* addreportcommand(CLI::App& app, viewsettings& settings, const char* name,
                           const char* description, reportaction action, bool binary = false,
                           reportcheck check = nullptr);

void addtreecommand(CLI::App& app, viewsettings& settings);
void addjsoncommand(CLI::App& app, viewsettings& settings);
void adddiffcommand(CLI::App& app, viewsettings& settings);
void addatomscommand(CLI::App& app, viewsettings& settings);
void addhtmlcommand(CLI::App& app, viewsettings& settings);
void addfindcommand(CLI::App& app, viewsettings& settings);
void addtrendcommand(CLI::App& app, viewsettings& settings);

} // namespace deskreport
