// A library user's program that reads a small report back with desksnap::report and checks
// the model, its JSON and the JSON of a diff, with nothing but the package's headers. Exits 1 on
// the first result that is not as expected.
#include <desksnap/report/diff.h>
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

// Whether the JSON text holds `member` as written, and so the value it names.
std::string holds(const std::string& json, const std::string& member) {
    return json.find(member) == std::string::npos ? "missing" : member;
}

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
    writereportjson(text, model, codepage::cp1252, jsonlayout::compact);
    std::string json = text.str();
    std::string renamed = reporttext;
    renamed.replace(renamed.find("'consumer'"), 10, "'renamed'");
    std::ostringstream diff;
    writediffjson(diff, diffreports(model, parsereport(renamed), codepage::cp1252));
    bool ok = expect("problems", std::to_string(model.problems.size()), "0") &&
              expect("windows", std::to_string(model.windows.size()), "1") &&
              expect("handle", holds(json, "\"handle\":\"00010030\""), "\"handle\":\"00010030\"") &&
              expect("title", holds(json, "\"title\":\"consumer\""), "\"title\":\"consumer\"") &&
              expect("global atom",
                     holds(json, "\"global_atoms\":[{\"index\":49200,\"name\":\"consumer.atom\"}]"),
                     "\"global_atoms\":[{\"index\":49200,\"name\":\"consumer.atom\"}]") &&
              expect("diff", diff.str(),
                     "{\n \"schema\": 2,\n \"changes\": [\n  {\n   \"mark\": \"~\",\n"
                     "   \"what\": \"window\",\n   \"handle\": \"00010030\",\n   \"fields\": [\n"
                     "    {\n     \"field\": \"title\",\n     \"old\": \"'consumer'\",\n"
                     "     \"new\": \"'renamed'\"\n    }\n   ]\n  }\n ]\n}\n");
    return ok ? 0 : 1;
}
