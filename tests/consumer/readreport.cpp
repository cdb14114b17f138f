// A library user's program that reads a small report back with desksnap::report and checks
// the model and its JSON. Exits 1 on the first result that is not as expected.
#include <desksnap/report/json.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Sends a small hand-written report through the library's whole reading path: parsereport turns
// the text into a model, writereportjson writes the model as JSON and jsondoc parses that output
// again. Counts are checked on the model, names and handles on the JSON. Three lines of the text
// start with the same window handle, and the check for one window shows that they belong to one
// entry.
const char* const reporttext = "win00  wnd00010030 : tid=00000024 pid=00000020 'consumer'\n"
                               "hw=00010030: pid=00000020 tid=00000024\n"
                               "ERROR: GetWindowInfo(wnd00010030) - UNKNOWNERROR: 0x0000057f\n"
                               "win00  wnd00010030 : class -nowindowinfo-\n"
                               "win00  wnd00010030 : module -nomoduleinfo-\n"
                               "- no properties found\n"
                               "\n\n------------------------local atoms:\n\n"
                               "\n\n------------------------global atoms:\n\n"
                               "globalatom c030 : consumer.atom\n";

bool expect(const char* what, const std::string& got, const std::string& wanted) {
    if (got == wanted) {
        std::printf("%s: %s\n", what, got.c_str());
        return true;
    }
    std::fprintf(stderr, "readreport: %s: got \"%s\", wanted \"%s\"\n", what, got.c_str(),
                 wanted.c_str());
    return false;
}

} // namespace

int main() {
    using namespace deskreport;
    report model = parsereport(reporttext);
    std::ostringstream text;
    writereportjson(text, model, codepage::cp1252);
    jsondoc json = jsondoc::parse(text.str());
    // The && chain stops at the first mismatch, so the order matters: the window count is
    // confirmed to be 1 before windows[0] is indexed in the JSON.
    bool ok =
        expect("problems", std::to_string(model.problems.size()), "0") &&
        expect("windows", std::to_string(model.windows.size()), "1") &&
        expect("handle", json["windows"][0]["handle"].get<std::string>(), "00010030") &&
        expect("title", json["windows"][0]["title"].get<std::string>(), "consumer") &&
        expect("global atom", json["global_atoms"][0]["name"].get<std::string>(), "consumer.atom");
    return ok ? 0 : 1;
}
