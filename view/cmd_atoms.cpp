// desksnap-view atoms [REPORT] [--json] [--fail-at PERCENT] [-o FILE]: the string atoms in use per
// table, their names by shape and who uses them. With --fail-at, exit 1 when a table is that full.
#include "report/atoms.h"
#include "view/commands.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace deskreport {

void addatomscommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        bool json = false;
        double failat = -1;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = addreportcommand(
        app, settings, "atoms",
        "the string atoms in use per table, their names by shape and who uses them",
        [given](std::ostream& out, const report& model, const viewsettings& s) {
            codepage page = s.page;
            atomsurvey survey = surveyatoms(model);
            if (given->json)
                writeatomsjson(out, survey, page);
            else
                writeatomsummary(out, survey, page);
            int status = 0;
            if (given->failat < 0)
                return status;
            for (atomtable table : tablesatorabove(survey, given->failat)) {
                for (const atomtablesummary& t : survey.tables)
                    if (t.table == table)
                        tell() << atomtablename(table) << " atoms: " << t.strings
                               << " string atoms, " << std::fixed << std::setprecision(1)
                               << usedpercent(t.strings) << "% of the " << stringatomlimit
                               << ", at or above " << std::defaultfloat << given->failat << "%\n";
                status = 1;
            }
            return status;
        });
    command->add_flag("--json", given->json, "write the survey as JSON");
    command
        ->add_option("--fail-at", given->failat,
                     "exit 1 when a table's string atoms reach PERCENT of the 16384")
        ->type_name("PERCENT")
        ->check(CLI::Range(0.0, 100.0));
}

} // namespace deskreport
