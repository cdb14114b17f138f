// desksnap-view trend [--json] [--html -o FILE] SNAPSHOT...: the atom tables over a series of
// snapshots. Each argument is a report or a series; every report of each is read. A day of
// snapshots at one a minute is 1,440 files: they are read and summed up on several threads,
// each file whole on one, and taken in the order of the arguments.
#include "report/trend.h"
#include "view/commands.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace deskreport {

namespace {

// The problems told on standard error over all the snapshots.
constexpr std::size_t problemstold = 20;
// The threads that read files at most.
constexpr unsigned readersmost = 8;

struct fileread {
    bool ok = false;
    std::string messages; // for standard error, before the problems
    std::vector<std::string> problems;
    std::vector<snapshotsummary> snapshots;
    std::optional<codepage> page; // of its first report
};

// Every report of `path`, summed up; not ok, with a message, when it holds none.
fileread readsnapshots(const std::string& path, const viewsettings& settings, atomnames& names) {
    fileread read;
    std::ostringstream messages;
    std::ifstream file;
    std::istream* in = openreport(path, file, messages);
    if (in == nullptr) {
        read.messages = messages.str();
        return read;
    }
    seriesparser parser([&](report&& each) {
        if (each.placed == 0)
            return;
        for (const problem& p : each.problems)
            read.problems.push_back(std::string(programprefix) + path + ':' +
                                    std::to_string(p.line) + ": " + p.text + '\n');
        if (!read.page)
            read.page = modelcodepage(each, settings);
        read.snapshots.push_back(summarizesnapshot(each, names, path, read.snapshots.size() + 1));
    });
    if (!readseries(*in, parser))
        tell(messages) << path << ": cannot read the file\n";
    else if (parser.noreport() || read.snapshots.empty())
        tell(messages) << path << ": not a report of desksnap\n";
    else
        read.ok = true;
    read.messages = messages.str();
    return read;
}

// The files read on several threads, standard input on this one.
std::vector<fileread> readall(const std::vector<std::string>& paths, const viewsettings& settings) {
    std::vector<fileread> reads(paths.size());
    std::atomic<std::size_t> next{0};
    auto reader = [&] {
        atomnames names;
        for (std::size_t i; (i = next++) < paths.size();)
            if (paths[i] != "-")
                reads[i] = readsnapshots(paths[i], settings, names);
    };
    unsigned threads = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), readersmost, paths.size()});
    std::vector<std::thread> running;
    for (unsigned t = 1; t < threads; ++t)
        running.emplace_back(reader);
    reader();
    for (std::thread& t : running)
        t.join();
    atomnames names;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == "-")
            reads[i] = readsnapshots(paths[i], settings, names);
    return reads;
}

} // namespace

void addtrendcommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::vector<std::string> paths;
        bool json = false, html = false;
        outputtarget target;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "trend", "the atom tables over snapshots: counts per table, the groups that grow, and "
                 "who they are attributed to");
    command
        ->add_option("SNAPSHOT", given->paths,
                     "reports or series of reports (several in one file), in any order; - for "
                     "standard input")
        ->required();
    auto* json = command->add_flag("--json", given->json, "write the trend as JSON");
    command->add_flag("--html", given->html, "write the trend as one page that opens offline")
        ->excludes(json);
    addoutputoption(command, given->target);
    setaction(command, settings, [&settings, given] {
        std::vector<fileread> reads = readall(given->paths, settings);
        trendbuilder builder;
        std::size_t told = 0;
        std::optional<codepage> page;
        for (fileread& read : reads) {
            std::cerr << read.messages;
            if (!read.ok)
                return 2;
            for (const std::string& problem : read.problems)
                if (told++ < problemstold)
                    std::cerr << problem;
            // The texts are in the code page of the first report (or of --codepage).
            if (!page)
                page = read.page;
            for (snapshotsummary& s : read.snapshots)
                builder.add(std::move(s));
        }
        if (told > problemstold)
            tell() << told - problemstold << " more problems\n";
        trend t = builder.finish();
        outputtarget target = given->target;
        target.binary = given->html; // the page goes out byte for byte
        return writeoutput(target, [&](std::ostream& out) {
            if (given->html)
                writetrendpage(out, t, *page);
            else if (given->json)
                writetrendjson(out, t, *page);
            else
                writetrend(out, t, *page);
            return 0;
        });
    });
}

} // namespace deskreport
