// desksnap-view json [REPORT]: the model as one JSON document.
#include "report/commands.h"

#include <iostream>

namespace deskreport {

void addjsoncommand(CLI::App& app, viewsettings& settings) {
    addreportcommand(app, settings, "json", "the whole model as one JSON document",
                     [](const report& model, const viewsettings& s) {
                         writejson(std::cout, tojson(model, s.page));
                     });
}

} // namespace deskreport
