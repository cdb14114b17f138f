// desksnap-view html [REPORT] [-o FILE]: the snapshot as one self-contained HTML page.
#include "report/pagedocument.h"
#include "view/commands.h"

namespace deskreport {

void addhtmlcommand(CLI::App& app, viewsettings& settings) {
    // The page goes out byte for byte.
    addreportcommand(
        app, settings, "html", "the snapshot as one HTML page that opens offline",
        [](std::ostream& out, const report& model, const viewsettings& s) {
            writehtmlpage(out, model, s.page);
            return 0;
        },
        true);
}

} // namespace deskreport
