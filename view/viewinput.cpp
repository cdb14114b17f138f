// Reading the report that a subcommand was given, and telling its problems.
#include "view/commands.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace deskreport {

namespace {

// The problems told on standard error; all of them stay in the JSON's "problems".
constexpr std::size_t problemstold = 20;

readoptions inputoptions;

// The reports of a series other than the one read that were cut: each is read apart from the
// next one, and said so once.
void tellcutreports(const std::string& name, std::size_t count, std::size_t wanted,
                    const std::vector<std::size_t>& cut) {
    if (count < 2)
        return;
    for (std::size_t number : cut)
        if (number != wanted)
            std::cerr << "desksnap-view: " << name << ": report " << number << " of " << count
                      << " is cut: its writer stopped before its end; it is read apart from the "
                         "next one\n";
}

// What a shell did to the text of the report, once.
void tellshellchanges(const std::string& name, const report& model) {
    const char* keep = "; desksnap.exe -o FILE writes the report's own bytes\n";
    if (model.unmapped > 0) {
        bool one = model.unmapped == 1;
        std::cerr << "desksnap-view: " << name << ": the shell that saved the report changed "
                  << model.unmapped << (one ? " character" : " characters") << " that code page "
                  << model.consolecodepage << " cannot give back; "
                  << (one ? "it reads" : "they read") << " as '?'" << keep;
        return;
    }
    if (model.input != encoding::plain)
        return;
    codepage page = textcodepage(model, nullptr);
    std::size_t piped = pipedtitles(model, page);
    if (piped > 0)
        std::cerr << "desksnap-view: " << name << ": the shell changed the text: " << piped
                  << (piped == 1 ? " window title has" : " window titles have")
                  << " '?' for letters of code page " << static_cast<unsigned>(page)
                  << (piped == 1 ? " that its Unicode title holds"
                                 : " that their Unicode titles hold")
                  << " (a pipe that passes ASCII only)" << keep;
}

} // namespace

void setinputoptions(const readoptions& options) {
    inputoptions = options;
}

codepage modelcodepage(const report& model, const viewsettings& settings) {
    return textcodepage(model, settings.codepagename.empty() ? nullptr : &settings.page);
}

void addreportargument(CLI::App* command, std::string& path) {
    command->add_option("REPORT", path, "the report of desksnap: a file, or - for standard input")
        ->default_str("-");
}

void addindexoption(CLI::App* command, int& index) {
    command
        ->add_option("--index", index,
                     "the report to read of a file that holds several: 1 is the first, -1 the "
                     "last")
        ->default_str("-1")
        ->check([](const std::string& text) {
            return text == "0" ? std::string("there is no report 0: 1 is the first, -1 the last")
                               : std::string();
        });
}

CLI::App* addreportcommand(CLI::App& app, viewsettings& settings, const char* name,
                           const char* description, reportaction action,
                           std::shared_ptr<const outputtarget> target) {
    struct arguments {
        std::string path;
        int index = -1;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(name, description);
    addreportargument(command, given->path);
    addindexoption(command, given->index);
    if (target == nullptr)
        target = std::make_shared<const outputtarget>();
    command->callback([&settings, given, action, target] {
        report model;
        if (!loadreport(given->path, given->index, model)) {
            settings.status = 2;
            return;
        }
        viewsettings own = settings;
        own.page = modelcodepage(model, settings);
        if (!writeoutput(*target, [&](std::ostream& out) { action(out, model, own); }))
            settings.status = 2;
    });
    return command;
}

std::istream* openreport(const std::string& path, std::ifstream& file, std::ostream& messages) {
    if (path.empty() || path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY); // the reader handles CRLF itself
#endif
        return &std::cin;
    }
    file.open(path, std::ios::binary);
    if (!file) {
        messages << "desksnap-view: " << path << ": cannot open the file\n";
        return nullptr;
    }
    return &file;
}

bool loadreport(const std::string& path, int index, report& model) {
    std::string name = path.empty() || path == "-" ? "-" : path;
    std::ifstream file;
    std::istream* opened = openreport(path, file, std::cerr);
    if (opened == nullptr)
        return false;
    std::istream& in = *opened;
    // Only the wanted report is kept: the one counted from the start, or the last few.
    std::size_t first = index > 0 ? static_cast<std::size_t>(index) : 0;
    std::size_t back = index < 0 ? static_cast<std::size_t>(-static_cast<long long>(index)) : 0;
    std::deque<report> kept;
    std::size_t count = 0;
    bool anylines = false;
    std::vector<std::size_t> cut;
    seriesparser parser(
        [&](report&& each) {
            ++count;
            anylines = anylines || each.lines > 0;
            if (each.cut)
                cut.push_back(count);
            if (count == first || back > 0)
                kept.push_back(std::move(each));
            if (kept.size() > back && back > 0)
                kept.pop_front();
        },
        inputoptions);
    if (!readseries(in, parser)) {
        std::cerr << "desksnap-view: " << name << ": cannot read the file\n";
        return false;
    }
    if (parser.noreport()) {
        std::cerr << "desksnap-view: " << name << ": not a report of desksnap\n";
        return false;
    }
    if (!anylines) {
        // desksnap always writes its atom headers; no output at all means that it never ran
        // to its end (under Wine, for instance, when the system's server died).
        std::cerr << "desksnap-view: " << name << ": empty report\n";
        return false;
    }
    if (kept.empty() || (back > 0 && kept.size() < back)) {
        std::cerr << "desksnap-view: " << name << ": no report " << index << " in "
                  << (count == 1 ? std::string("a file of one report")
                                 : "a series of " + std::to_string(count) + " reports")
                  << '\n';
        return false;
    }
    std::size_t wanted = first > 0 ? first : count + 1 - back;
    model = std::move(kept.front());
    if (model.placed == 0) {
        std::cerr << "desksnap-view: " << name << ": not a report of desksnap\n";
        return false;
    }
    if (count > 1)
        std::cerr << "desksnap-view: " << name << ": a series of " << count
                  << " reports; reading report " << wanted << (wanted == count ? " (the last)" : "")
                  << '\n';
    tellcutreports(name, count, wanted, cut);
    tellshellchanges(name, model);
    std::size_t told = 0;
    for (const problem& p : model.problems)
        if (told++ < problemstold)
            std::cerr << "desksnap-view: " << name << ':' << p.line << ": " << p.text << '\n';
    if (told > problemstold)
        std::cerr << "desksnap-view: " << name << ": " << told - problemstold
                  << " more problems (the JSON lists all " << told << ")\n";
    return true;
}

} // namespace deskreport
