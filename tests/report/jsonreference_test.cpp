// docs/json.md names every field of every JSON document that the reader writes: each writer of
// the table below runs on the fixtures, and every field of what it writes must be named in the
// writer's section of the reference. A new document is a row of `writers` and a section there.
#include "report/atoms.h"
#include "report/diff.h"
#include "report/json.h"
#include "report/trend.h"
#include "support/jsondoc.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

const char* const fixtures[] = {"windowdesk.report", "fields.report", "extended.report"};

report fixture(const std::string& name) {
    return parsereport(fixturetext(name));
}

codepage pageof(const report& model) {
    return textcodepage(model, nullptr);
}

// The paths that a section of the reference names: the first cell of each row of its tables,
// "`windows[].class.name`", under a heading "## SECTION".
std::map<std::string, std::set<std::string>> referencepaths(const std::string& text) {
    std::map<std::string, std::set<std::string>> sections;
    std::set<std::string>* section = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) {
            section = &sections[line.substr(3)];
        } else if (section != nullptr && line.rfind("| `", 0) == 0) {
            std::size_t end = line.find('`', 3);
            if (end != std::string::npos)
                section->insert(line.substr(3, end - 3));
        }
    }
    return sections;
}

// Every member's path in the document: "a.b" for member b of object a, "a[]" for the items of
// array a. A window's children have the fields of a window: "windows[].children[].title" is
// "windows[].title".
void collectpaths(const jsondoc& value, const std::string& path, std::set<std::string>& paths) {
    std::vector<std::pair<const jsondoc*, std::string>> stack{{&value, path}};
    while (!stack.empty()) {
        auto [at, where] = stack.back();
        stack.pop_back();
        if (at->is_object()) {
            for (const auto& [name, member] : at->items()) {
                std::string inner = where.empty() ? name : where + "." + name;
                paths.insert(inner);
                stack.emplace_back(&member, inner);
            }
        } else if (at->is_array()) {
            std::string items = where + "[]";
            if (items == "windows[].children[]")
                items = "windows[]";
            for (const jsondoc& item : *at)
                stack.emplace_back(&item, items);
        }
    }
}

// The reference names a member of the atom tables, whose names are the tables', as
// "tables.NAME": "tables.global.groups" is "tables.NAME.groups", and so in "hosts[]" too.
std::string generic(const std::string& path) {
    for (const char* table : {"local", "global", "user"}) {
        std::string member = std::string("tables.") + table;
        std::size_t at = path.find(member);
        if (at != std::string::npos && (at == 0 || path[at - 1] == '.') &&
            (at + member.size() == path.size() || path[at + member.size()] == '.'))
            return path.substr(0, at) + "tables.NAME" + path.substr(at + member.size());
    }
    return path;
}

struct writer {
    const char* name;
    const char* section; // of docs/json.md
    const char* root;    // the path of the document's top in that section: "" for the top
    std::function<void(std::ostream&)> write;
};

std::vector<writer> writers() {
    std::vector<writer> all;
    for (const char* name : fixtures) {
        std::string file = name;
        all.push_back({name, "json", "", [file](std::ostream& out) {
                           report model = fixture(file);
                           writereportjson(out, model, pageof(model));
                       }});
        // find --json: windows as json writes them, without their children.
        all.push_back({name, "json", "windows", [file](std::ostream& out) {
                           report model = fixture(file);
                           std::vector<std::size_t> every(model.windows.size());
                           for (std::size_t i = 0; i < every.size(); ++i)
                               every[i] = i;
                           writewindowsjson(out, model, every, pageof(model));
                       }});
        all.push_back({name, "atoms --json", "", [file](std::ostream& out) {
                           report model = fixture(file);
                           writeatomsjson(out, surveyatoms(model), pageof(model));
                       }});
        for (const char* other : fixtures) {
            std::string then = other;
            all.push_back({name, "diff --json", "", [file, then](std::ostream& out) {
                               report before = fixture(file), after = fixture(then);
                               writediffjson(out, diffreports(before, after, pageof(after)));
                           }});
        }
    }
    all.push_back({"every fixture", "trend --json", "", [](std::ostream& out) {
                       trendbuilder builder;
                       std::size_t index = 0;
                       for (const char* name : fixtures)
                           builder.add(fixture(name), name, ++index);
                       writetrendjson(out, builder.finish(), codepage::cp1252);
                   }});
    return all;
}

} // namespace

TEST(JsonReference, NamesEveryFieldOfEveryDocument) {
    std::map<std::string, std::set<std::string>> reference =
        referencepaths(fixturetext("../../docs/json.md"));
    ASSERT_FALSE(reference.empty()) << "docs/json.md has no sections";
    for (const writer& w : writers()) {
        SCOPED_TRACE(std::string(w.section) + " of " + w.name);
        auto section = reference.find(w.section);
        ASSERT_NE(section, reference.end()) << "docs/json.md has no section " << w.section;
        std::ostringstream out;
        w.write(out);
        jsondoc document = jsondoc::parse(out.str());
        std::set<std::string> paths;
        collectpaths(document, w.root, paths);
        EXPECT_FALSE(paths.empty());
        for (const std::string& path : paths)
            EXPECT_EQ(section->second.count(generic(path)), 1u)
                << "docs/json.md does not name " << path;
    }
}

TEST(JsonReference, TheReportStatesItsSchemaFirst) {
    for (const char* name : fixtures) {
        report model = fixture(name);
        std::ostringstream out;
        writereportjson(out, model, pageof(model), jsonlayout::compact);
        EXPECT_EQ(out.str().rfind("{\"schema\":2,\"windows\":", 0), 0u) << name;
    }
}
