// desksnap-view trend [--json] [--html -o FILE] SNAPSHOT...: the atom tables over a series of
// snapshots. Each argument is a report or a series; every report of each is read.
#include "report/trend.h"
#include "view/commands.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

namespace deskreport {

namespace {

// The problems told on standard error over all the snapshots.
constexpr std::size_t problemstold = 20;

// Adds every report of `path` to `builder`; false, after a message, when there is none.
// The code page of the texts is that of the first report (or of --codepage).
bool addseries(const std::string& path, const viewsettings& settings, trendbuilder& builder,
               std::size_t& told, std::optional<codepage>& page) {
    std::ifstream file;
    std::istream* in = openreport(path, file);
    if (in == nullptr)
        return false;
    std::size_t count = 0;
    seriesparser parser([&](report&& each) {
        if (each.placed == 0)
            return;
        ++count;
        for (const problem& p : each.problems)
            if (told++ < problemstold)
                std::cerr << "desksnap-view: " << path << ':' << p.line << ": " << p.text << '\n';
        if (!page)
            page = modelcodepage(each, settings);
        builder.add(each, path, count);
    });
    if (!readseries(*in, parser)) {
        std::cerr << "desksnap-view: " << path << ": cannot read the file\n";
        return false;
    }
    if (parser.noreport() || count == 0) {
        std::cerr << "desksnap-view: " << path << ": not a report of desksnap\n";
        return false;
    }
    return true;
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
                     "reports or series of reports (several in one file), in any order")
        ->required();
    auto* json = command->add_flag("--json", given->json, "write the trend as JSON");
    command->add_flag("--html", given->html, "write the trend as one page that opens offline")
        ->excludes(json);
    command->add_option("-o,--output", given->target.path,
                        "the file to write (standard output without it)");
    command->callback([&settings, given] {
        trendbuilder builder;
        std::size_t told = 0;
        std::optional<codepage> page;
        for (const std::string& path : given->paths) {
            if (!addseries(path, settings, builder, told, page)) {
                settings.status = 2;
                return;
            }
        }
        if (told > problemstold)
            std::cerr << "desksnap-view: " << told - problemstold << " more problems\n";
        trend t = builder.finish();
        outputtarget target = given->target;
        target.binary = given->html; // the page goes out byte for byte
        bool written = writeoutput(target, [&](std::ostream& out) {
            if (given->html)
                writetrendpage(out, t, *page);
            else if (given->json)
                writetrendjson(out, t, *page);
            else
                writetrend(out, t, *page);
        });
        settings.status = written ? 0 : 2;
    });
}

} // namespace deskreport
