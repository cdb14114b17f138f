// Times the facts record of every window of a report beside the whole work of `desksnap-view
// json` on it, the given number of times each, and prints each run's milliseconds: "facts MS"
// for computefacts alone, "json MS" for reading the report (which works the facts out once)
// and writing its JSON. With a third argument the JSON of the last run is written there, so
// that the caller can compare it with desksnap-view's.
//
// Usage: desksnap_factsfile <report> <runs> [json-out]
#include "report/json.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

double milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: desksnap_factsfile <report> <runs> [json-out]\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    const int runs = std::atoi(argv[2]);
    using deskreport::codepage;
    std::string json;
    for (int run = 0; run < runs; ++run) {
        auto started = std::chrono::steady_clock::now();
        deskreport::report model = deskreport::parsereport(text);
        codepage page = deskreport::textcodepage(model, nullptr);
        std::ostringstream out;
        deskreport::writereportjson(out, model, page);
        out << '\n';
        std::printf("json %.3f\n", milliseconds(started));
        started = std::chrono::steady_clock::now();
        deskreport::computefacts(model, page);
        std::printf("facts %.3f\n", milliseconds(started));
        json = out.str();
    }
    if (argc > 3) {
        std::ofstream written(argv[3], std::ios::binary);
        written << json;
    }
    return 0;
}
