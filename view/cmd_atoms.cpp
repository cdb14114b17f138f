// desksnap-view atoms [REPORT] [--json] [--fail-at PERCENT] [-o FILE]: the string atoms in use per
// table, their names by shape and who uses them. With --fail-at, exit 1 when a table is that full.
#include "report/atoms.h"
#include "view/commands.h"
#include "view/finite.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace deskreport {

void addatomscommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        bool json = false;
        std::string failat; // PERCENT as given, to say as given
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
            if (given->failat.empty())
                return status;
            for (atomtable table : tablesatorabove(survey, std::stod(given->failat))) {
                for (const atomtablesummary& t : survey.tables)
                    if (t.table == table)
                        tell() << atomtablename(table) << " atoms: " << t.strings
                               << " string atoms, " << std::fixed << std::setprecision(1)
                               << usedpercent(t.strings) << "% of the " << stringatomlimit
                               << ", at or above " << given->failat << "%\n";
                status = 1;
            }
            return status;
        });
    command->add_flag("--json", given->json, "write the survey as JSON");
    command
        ->add_option("--fail-at", given->failat,
                     "exit 1 when a table's string atoms reach PERCENT of the 16384")
        ->type_name("PERCENT")
        ->check(finitenumber(0, 100, "PERCENT must be a number from 0 to 100"));
}

} // namespace deskreport
