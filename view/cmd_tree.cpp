// desksnap-view tree [REPORT]: one line per window, indented by its true depth.
#include "view/commands.h"

namespace deskreport {

void addtreecommand(CLI::App& app, viewsettings& settings) {
    addreportcommand(
        app, settings, "tree", "one line per window, indented by its depth",
        [](std::ostream& out, const report& model, const viewsettings&) { writetree(out, model); });
}

} // namespace deskreport
