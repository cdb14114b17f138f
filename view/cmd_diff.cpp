// desksnap-view diff OLD NEW: what changed between two snapshots, in the manner of diff(1).
// Exit 0 for the same snapshot, 1 for a difference, 2 for trouble. Of a series, the last report.
#include "report/diff.h"
#include "view/commands.h"

#include <memory>

namespace deskreport {

void adddiffcommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::string before, after;
        bool json = false;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "diff", "the windows, properties, processes and atoms that changed from OLD to NEW");
    command->add_option("OLD", given->before, "the earlier report")->required();
    command->add_option("NEW", given->after, "the later report")->required();
    command->add_flag("--json", given->json, "write the difference as JSON");
    command->callback([&settings, given] {
        report before, after;
        if (!loadreport(given->before, -1, before) || !loadreport(given->after, -1, after)) {
            settings.status = 2;
            return;
        }
        // Each report in its own code page: a copy saved with a byte-order mark is UTF-8.
        codepage beforepage = modelcodepage(before, settings);
        codepage afterpage = modelcodepage(after, settings);
        if (before.facts.empty())
            computefacts(before, beforepage);
        if (after.facts.empty())
            computefacts(after, afterpage);
        std::vector<change> changes = diffreports(before, after, beforepage, afterpage);
        bool written = writeoutput({}, [&](std::ostream& out) {
            if (given->json)
                writejson(out, diffjson(changes));
            else
                writediff(out, changes);
        });
        settings.status = !written ? 2 : changes.empty() ? 0 : 1;
    });
}

} // namespace deskreport
