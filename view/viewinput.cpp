// Reading the report that a subcommand was given, and telling its problems.
#include "view/commands.h"

#include "hostio/hostio.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace deskreport {

namespace {

// The problems told on standard error; all of them stay in the JSON's "problems".
constexpr std::size_t problemstold = 20;

// Shared by the whole program: setinputoptions fills it and loadreport hands it to each parser it
// builds. It has to be set before loadreport runs, which main does once the command line is parsed
// and before a subcommand's action starts.
readoptions inputoptions;

// The reports of a series other than the one read that were cut: each is read apart from the
// next one, and said so once.
void tellcutreports(const std::string& name, std::size_t count, std::size_t wanted,
                    const std::vector<std::size_t>& cut) {
    if (count < 2)
        return;
    for (std::size_t number : cut)
        if (number != wanted)
            tell() << name << ": report " << number << " of " << count
                   << " is cut: its writer stopped before its end; it is read apart from the "
                      "next one\n";
}

// What a shell did to the text of the report, once.
void tellshellchanges(const std::string& name, const report& model) {
    const char* keep = "; desksnap.exe -o FILE writes the report's own bytes\n";
    if (model.unmapped > 0) {
        bool one = model.unmapped == 1;
        tell() << name << ": the shell that saved the report changed " << model.unmapped
               << (one ? " character" : " characters") << " that code page "
               << model.consolecodepage << " cannot give back; " << (one ? "it reads" : "they read")
               << " as '?'" << keep;
        // One message is enough for a report: when characters were lost, the titles are not
        // compared as well.
        return;
    }
    if (model.input != encoding::plain)
        return;
    // The null pointer leaves out the --codepage choice, so the titles are compared in the page
    // that the report itself leads to.
    codepage page = textcodepage(model, nullptr);
    std::size_t piped = pipedtitles(model, page);
    if (piped > 0)
        tell() << name << ": the shell changed the text: " << piped
               << (piped == 1 ? " window title has" : " window titles have")
               << " '?' for letters of code page " << static_cast<unsigned>(page)
               << (piped == 1 ? " that its Unicode title holds" : " that their Unicode titles hold")
               << " (a pipe that passes ASCII only)" << keep;
}

} // namespace

void setinputoptions(const readoptions& options) {
    inputoptions = options;
}

// The test is on the name, not on `page`: `page` starts as cp1252 and so cannot tell whether the
// user asked for 1252 or gave no option at all.
codepage modelcodepage(const report& model, const viewsettings& settings) {
    return textcodepage(model, settings.codepagename.empty() ? nullptr : &settings.page);
}

void addreportargument(CLI::App* command, std::string& path) {
    // The default string is only what the help shows. Without the argument `path` stays as the
    // caller set it, which is why openreport and loadreport take an empty path as "-". CLI11 keeps
    // a reference to `path`, so it must outlive the parse.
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
            // A whole number in decimal other than 0; nothing else (no NaN, no fraction, no
            // number beyond an int) reaches the conversion.
            int number = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, number);
            // An empty string means accepted. "2x" fails because the conversion stops before the
            // end, "3000000000" because it is out of range, and "+2" because from_chars takes no
            // plus sign. 0 is refused since loadreport counts from 1 or back from -1.
            if (error == std::errc() && stop == end && number != 0)
                return std::string();
            return "takes a whole number other than 0, from " +
                   std::to_string(std::numeric_limits<int>::min()) + " to " +
                   std::to_string(std::numeric_limits<int>::max()) +
                   ": 1 is the first report, -1 the last; not " + text;
        });
}

void addoutputoption(CLI::App* command, outputtarget& target) {
    command->add_option("-o,--output", target.path,
                        "the file to write, replaced when it exists (standard output without "
                        "it, or with -)");
}

void setaction(CLI::App* command, viewsettings& settings, commandaction action) {
    // The action's result travels through `settings`, which is held by reference and must outlive
    // the parse; main returns the status from there.
    command->callback([&settings, action] { settings.status = action(); });
}

CLI::App* addreportcommand(CLI::App& app, viewsettings& settings, const char* name,
                           const char* description, reportaction action, bool binary,
                           reportcheck check) {
    struct arguments {
        std::string path;
        int index = -1;
        outputtarget target;
    };
    // The options refer to these fields and the callback runs long after this function has
    // returned. The callback's copy of the shared pointer keeps them alive as long as the command
    // exists.
    auto given = std::make_shared<arguments>();
    given->target.binary = binary;
    CLI::App* command = app.add_subcommand(name, description);
    addreportargument(command, given->path);
    addindexoption(command, given->index);
    addoutputoption(command, given->target);
    setaction(command, settings, [&settings, given, action, check] {
        report model;
        if (!loadreport(given->path, given->index, model))
            return 2;
        // The page and input name of this one report go into a copy, so the shared settings keep
        // what the command line gave.
        viewsettings own = settings;
        own.page = modelcodepage(model, settings);
        own.input = given->path.empty() ? "-" : given->path;
        if (!settings.codepagename.empty())
            computefacts(model, own.page); // the texts in the code page that was asked for
        if (int status = check ? check(model, own) : 0; status != 0)
            return status;
        return writeoutput(given->target,
                           [&](std::ostream& out) { return action(out, model, own); });
    });
    return command;
}

// The result points to std::cin or to the caller's `file`, so it is not to be deleted and lasts no
// longer than `file` does.
std::istream* openreport(const std::string& path, std::ifstream& file, std::ostream& messages) {
    if (path.empty() || path == "-") {
        hostio::binarystdin(); // the reader handles CRLF itself
        return &std::cin;
    }
    std::error_code status;
    // Asked before opening, because on Linux a stream may open a folder and fail only at the first
    // read. With the error code, a missing path does not throw here but goes on to the open below.
    if (std::filesystem::is_directory(std::filesystem::u8path(path), status)) {
        tell(messages) << path << ": " << reason(EISDIR) << '\n';
        return nullptr;
    }
    // Cleared so that a value left by an earlier call is not told as the reason.
    errno = 0;
    hostio::openinput(file, path);
    if (!file) {
        int error = errno;
        tell(messages) << path << ": "
                       << (error != 0 ? reason(error) : std::string("cannot open the file"))
                       << '\n';
        return nullptr;
    }
    return &file;
}

// Reads the whole input even when an early report is wanted, since the messages need the full
// count and every cut report. `model` may already be overwritten when the result is false, as the
// last check comes after the move.
bool loadreport(const std::string& path, int index, report& model) {
    std::string name = path.empty() || path == "-" ? "-" : path;
    std::ifstream file;
    std::istream* opened = openreport(path, file, std::cerr);
    if (opened == nullptr)
        return false;
    std::istream& in = *opened;
    // Only the wanted report is kept: the one counted from the start, or the last few.
    std::size_t first = index > 0 ? static_cast<std::size_t>(index) : 0;
    // Widened before the sign is turned: the smallest int, -2147483648, has no positive
    // counterpart in an int.
    std::size_t back = index < 0 ? static_cast<std::size_t>(-static_cast<long long>(index)) : 0;
    std::deque<report> kept;
    std::size_t count = 0;
    bool anylines = false;
    std::vector<std::size_t> cut;
    seriesparser parser(
        [&](report&& each) {
            // Counted first, so that numbers start at 1 like --index. The fields of `each` are
            // read before it is moved away below.
            ++count;
            anylines = anylines || each.lines > 0;
            if (each.cut)
                cut.push_back(count);
            if (count == first || back > 0)
                kept.push_back(std::move(each));
            // A sliding window: for index -2 in a series of five, it ends up holding reports 4 and
            // 5, and the wanted one is at its front.
            if (kept.size() > back && back > 0)
                kept.pop_front();
        },
        inputoptions);
    errno = 0;
    if (!readseries(in, parser)) {
        int error = errno;
        tell() << name << ": " << (error != 0 ? reason(error) : std::string("cannot read the file"))
               << '\n';
        return false;
    }
    if (parser.noreport()) {
        tell() << name << ": not a report of desksnap\n";
        return false;
    }
    if (!anylines) {
        // desksnap always writes its atom headers; no output at all means that it never ran
        // to its end (under Wine, for instance, when the system's server died).
        tell() << name << ": empty report\n";
        return false;
    }
    // Index 3 in a series of two keeps nothing; index -3 keeps both reports, which is still fewer
    // than three.
    if (kept.empty() || (back > 0 && kept.size() < back)) {
        tell() << name << ": no report " << index << " in "
               << (count == 1 ? std::string("a file of one report")
                              : "a series of " + std::to_string(count) + " reports")
               << '\n';
        return false;
    }
    // For index -2 of five reports this is 5 + 1 - 2 = 4, the number of the report at the front.
    std::size_t wanted = first > 0 ? first : count + 1 - back;
    model = std::move(kept.front());
    if (model.placed == 0) {
        tell() << name << ": not a report of desksnap\n";
        return false;
    }
    if (count > 1)
        tell() << name << ": a series of " << count << " reports; reading report " << wanted
               << (wanted == count ? " (the last)" : "") << '\n';
    tellcutreports(name, count, wanted, cut);
    tellshellchanges(name, model);
    std::size_t told = 0;
    // The count runs on past the limit: with 25 problems, 20 are written and `told` ends at 25,
    // which gives "5 more problems" below.
    for (const problem& p : model.problems)
        if (told++ < problemstold)
            tell() << name << ':' << p.line << ": " << p.text << '\n';
    if (told > problemstold)
        tell() << name << ": " << told - problemstold << " more problems (the JSON lists all "
               << told << ")\n";
    // Problems in the report do not make the load fail; the command still gets the model.
    return true;
}

} // namespace deskreport
