// desksnap-view diff OLD NEW [-o FILE]: what changed between two snapshots, in the manner of
// diff(1). Exit 0 for the same snapshot, 1 for a difference, 2 for trouble. Of a series, the last
// report.
#include "report/diff.h"
#include "view/commands.h"

#include <memory>

namespace deskreport {

void adddiffcommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::string before, after;
        bool json = false;
        outputtarget target;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "diff", "the windows, properties, processes and atoms that changed from OLD to NEW");
    command->add_option("OLD", given->before, "the earlier report")->required();
    command->add_option("NEW", given->after, "the later report")->required();
    command->add_flag("--json", given->json, "write the difference as JSON");
    addoutputoption(command, given->target);
    setaction(command, settings, [&settings, given] {
        report before, after;
        if (!loadreport(given->before, -1, before) || !loadreport(given->after, -1, after))
            return 2;
        // Each report in its own code page: a copy saved with a byte-order mark is UTF-8.
        codepage beforepage = modelcodepage(before, settings);
        codepage afterpage = modelcodepage(after, settings);
        // Worked out here in the page asked for, so that the diff need not copy a model.
        if (before.factspage != static_cast<std::uint32_t>(beforepage))
            computefacts(before, beforepage);
        if (after.factspage != static_cast<std::uint32_t>(afterpage))
            computefacts(after, afterpage);
        std::vector<change> changes = diffreports(before, after, beforepage, afterpage);
        return writeoutput(given->target, [&](std::ostream& out) {
            if (given->json)
                writediffjson(out, changes);
            else
                writediff(out, changes);
            return changes.empty() ? 0 : 1;
        });
    });
}

} // namespace deskreport
