// desksnap-view atoms [REPORT]: the string atoms in use per table, and their names by shape.
#include "report/json.h"
#include "view/commands.h"

#include <memory>

namespace deskreport {

void addatomscommand(CLI::App& app, viewsettings& settings) {
    auto json = std::make_shared<bool>(false);
    CLI::App* command = addreportcommand(
        app, settings, "atoms", "the string atoms in use per table and their names by shape",
        [json](std::ostream& out, const report& model, const viewsettings& s) {
            if (*json)
                writejson(out, atomsummaryjson(model, s.page));
            else
                writeatomsummary(out, model, s.page);
        });
    command->add_flag("--json", *json, "write the summary as JSON");
}

} // namespace deskreport
