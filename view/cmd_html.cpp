// desksnap-view html [REPORT] [-o FILE]: the snapshot as one self-contained HTML page.
#include "report/pagedocument.h"
#include "view/commands.h"

#include <memory>

namespace deskreport {

void addhtmlcommand(CLI::App& app, viewsettings& settings) {
    auto target = std::make_shared<outputtarget>();
    target->binary = true; // the page goes out byte for byte
    CLI::App* command = addreportcommand(
        app, settings, "html", "the snapshot as one HTML page that opens offline",
        [](std::ostream& out, const report& model, const viewsettings& s) {
            writehtmlpage(out, model, s.page);
        },
        target);
    command->add_option("-o,--output", target->path,
                        "the file to write (standard output without it)");
}

} // namespace deskreport
