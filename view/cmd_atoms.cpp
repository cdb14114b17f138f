// desksnap-view atoms [REPORT] [--json] [--fail-at PERCENT]: the string atoms in use per table,
// their names by shape and who uses them. With --fail-at, exit 1 when a table is that full.
#include "report/atoms.h"
#include "view/commands.h"
#include "view/finite.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace deskreport {

void addatomscommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::string path;
        int index = -1;
        bool json = false;
        std::string failat; // PERCENT as given, to say as given
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "atoms", "the string atoms in use per table, their names by shape and who uses them");
    addreportargument(command, given->path);
    addindexoption(command, given->index);
    command->add_flag("--json", given->json, "write the survey as JSON");
    command
        ->add_option("--fail-at", given->failat,
                     "exit 1 when a table's string atoms reach PERCENT of the 16384")
        ->type_name("PERCENT")
        ->check(finitenumber(0, 100, "PERCENT must be a number from 0 to 100"));
    command->callback([&settings, given] {
        report model;
        if (!loadreport(given->path, given->index, model)) {
            settings.status = 2;
            return;
        }
        codepage page = modelcodepage(model, settings);
        atomsurvey survey = surveyatoms(model);
        bool written = writeoutput({}, [&](std::ostream& out) {
            if (given->json)
                writeatomsjson(out, survey, page);
            else
                writeatomsummary(out, survey, page);
        });
        settings.status = written ? 0 : 2;
        if (!written || given->failat.empty())
            return;
        for (atomtable table : tablesatorabove(survey, std::stod(given->failat))) {
            for (const atomtablesummary& t : survey.tables)
                if (t.table == table)
                    std::cerr << "desksnap-view: " << atomtablename(table)
                              << " atoms: " << t.strings << " string atoms, " << std::fixed
                              << std::setprecision(1) << usedpercent(t.strings) << "% of the "
                              << stringatomlimit << ", at or above " << given->failat << "%\n";
            settings.status = 1;
        }
    });
}

} // namespace deskreport
