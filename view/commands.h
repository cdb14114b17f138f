// The subcommands of desksnap-view. Each lives in a cmd_*.cpp file of its own and is added to
// the command line by one line in viewmain.cpp.
#pragma once

#include "report/report.h"
#include "view/output.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace deskreport {

struct viewsettings {
    std::string codepagename = "1252";
    codepage page = codepage::cp1252;
    int status = 0; // the exit code that the subcommand that ran chose
};

// Reads REPORT, a file or "-" for standard input, and writes its problems to standard error
// as "desksnap-view: FILE:LINE: what". False, after a message, when there is no report to read.
bool loadreport(const std::string& path, report& model);

// The REPORT argument of a subcommand that reads one report (standard input when left out).
void addreportargument(CLI::App* command, std::string& path);

// A subcommand that reads one REPORT and hands the model to `action`, which writes to `out`:
// standard output, or the file of `target`. Exit 2 when there is no report to read or when
// the output could not be written.
using reportaction =
    std::function<void(std::ostream& out, const report& model, const viewsettings& settings)>;
CLI::App* addreportcommand(CLI::App& app, viewsettings& settings, const char* name,
                           const char* description, reportaction action,
                           std::shared_ptr<const outputtarget> target = nullptr);

void addtreecommand(CLI::App& app, viewsettings& settings);
void addjsoncommand(CLI::App& app, viewsettings& settings);
void adddiffcommand(CLI::App& app, viewsettings& settings);
void addatomscommand(CLI::App& app, viewsettings& settings);
void addhtmlcommand(CLI::App& app, viewsettings& settings);

} // namespace deskreport
