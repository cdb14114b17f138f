// desksnap-view html [REPORT] [-o FILE]: the snapshot as one self-contained HTML page.
#include "report/commands.h"
#include "report/page/htmlfile.h"

#include <iostream>
#include <memory>

namespace deskreport {

void addhtmlcommand(CLI::App& app, viewsettings& settings) {
    auto output = std::make_shared<std::string>();
    CLI::App* command =
        addreportcommand(app, settings, "html", "the snapshot as one HTML page that opens offline",
                         [output, &settings](const report& model, const viewsettings& s) {
                             jsondoc document = tojson(model, s.page);
                             // The page shows the atom tables as `desksnap-view atoms` sums them
                             // up.
                             document["atom_summary"] = atomsummaryjson(model, s.page);
                             std::string json =
                                 document.dump(-1, ' ', false, jsondoc::error_handler_t::replace);
                             std::string error;
                             if (!writehtmlpage(json, *output, error)) {
                                 std::cerr << "desksnap-view: " << error << '\n';
                                 settings.status = 2;
                             }
                         });
    command->add_option("-o,--output", *output, "the file to write (standard output without it)");
}

} // namespace deskreport
