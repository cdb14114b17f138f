// desksnap-view json [REPORT] [-o FILE]: the model as one JSON document.
#include "report/json.h"
#include "view/commands.h"

namespace deskreport {

void addjsoncommand(CLI::App& app, viewsettings& settings) {
    addreportcommand(app, settings, "json", "the whole model as one JSON document",
                     [](std::ostream& out, const report& model, const viewsettings& s) {
                         writereportjson(out, model, s.page);
                         out << '\n';
                         return 0;
                     });
}

} // namespace deskreport
