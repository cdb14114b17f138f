// desksnap-view tree [REPORT]: one line per window, indented by its true depth.
#include "report/commands.h"

#include <iostream>

namespace deskreport {

void addtreecommand(CLI::App& app, viewsettings& settings) {
    addreportcommand(
        app, settings, "tree", "one line per window, indented by its depth",
        [](const report& model, const viewsettings& s) { writetree(std::cout, model, s.page); });
}

} // namespace deskreport
