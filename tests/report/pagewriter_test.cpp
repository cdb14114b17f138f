#include "report/json.h"
#include "report/pagedocument.h"
#include "support/jsondoc.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

report fixture(const std::string& name) {
    // A missing or empty fixture is told by name here. It is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value, so the test goes on with an empty model.
    std::string text = fixturetext(name);
    EXPECT_FALSE(text.empty()) << name;
    return parsereport(text);
}

std::size_t at(const report& model, const char* handle) {
    for (std::size_t i = 0; i < model.windows.size(); ++i)
        if (handletext(model.windows[i].handle) == handle)
            return i;
    return model.windows.size();
}

jsondoc documentof(const report& model) {
    return jsondoc::parse(pagedocument(model, codepage::cp1252));
}

// The positions of a window's fields in the document, as its "window_fields" names them.
enum field {
    handle,
    pid,
    tid,
    title,
    cls,
    module,
    info,
    record,
    wndextra,
    clsextra,
    toolfields,
    properties,
    errors,
    listings,
    line,
    children,
    process,
    owner,
    state,
    unicodetitle,
    normalrect,
    displaytitle,
    classname,
    zorder,
    fieldcount
};

} // namespace

TEST(PageDocument, GivesEveryFieldOfEveryWindowOnceInTreeOrder) {
    jsondoc doc = documentof(fixture("fields.report"));
    const jsondoc& windows = doc["windows"];
    ASSERT_EQ(windows.size(), 6u);
    // A > B > C, D, F > G: depth first, each with its count of children.
    const char* order[] = {"00010100", "00010102", "00010104", "00010106", "00010108", "0001010a"};
    const int kids[] = {1, 1, 0, 0, 1, 0};
    EXPECT_EQ(doc["window_fields"],
              jsondoc::parse(R"(["handle", "pid", "tid", "title", "class", "module", "info",
                  "record", "wnd_extra", "cls_extra", "tool_fields", "properties", "errors",
                  "listings", "line", "children", "process", "owner", "state", "unicode_title",
                  "normal", "display_title", "class_name", "zorder"])"));
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(windows[i].size(), fieldcount) << i;
        EXPECT_EQ(windows[i][handle], order[i]);
        EXPECT_EQ(windows[i][children], kids[i]) << order[i];
    }

    const jsondoc& a = windows[0];
    EXPECT_EQ(a[pid], 0x1a4);
    EXPECT_EQ(a[tid], 0x1a8);
    EXPECT_EQ(a[title], "fields top");
    EXPECT_EQ(a[displaytitle], "fields top");
    EXPECT_EQ(doc["texts"][a[classname].get<std::size_t>()], "FieldsClass");
    // Each window's place among its siblings, as the facts count it.
    report model = fixture("fields.report");
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(windows[i][zorder], model.facts.at(at(model, order[i])).zorder) << order[i];
    EXPECT_EQ(doc["classes"][a[cls].get<std::size_t>()],
              jsondoc::parse(R"({"atom":49313,"name":"FieldsClass","unicode_name":null,
                                 "plain_name":"FieldsClass",
                                 "common_name":null,"named_from":"class_info","name_atom":49313})"));
    EXPECT_EQ(doc["texts"][a[module].get<std::size_t>()], "C:\\fields\\app.exe");
    // size, window and client rectangles, style, extended style, status, borders, atom, version
    EXPECT_EQ(a[info], jsondoc::parse("[60, 101,102,503,404, 105,122,499,400, 80674816, 768, 1,"
                                      " 7, 9, 49313, 1280]"));
    // Pointer-sized fields as hex text: a page's numbers would round the first one.
    EXPECT_EQ(doc["class_records"][a[record].get<std::size_t>()],
              jsondoc::parse(R"({"size":80,"style":11,"wndproc":"fedcba9876543210",
                  "cls_extra":2,"wnd_extra":4,"instance":"0000555512345678","icon":"00010003",
                  "cursor":"00010011","brush":"00000006","menu_name":"00000000",
                  "class_name":"0000c0a1","small_icon":"0000000100020005"})"));
    EXPECT_EQ(a[wndextra], "01020304");
    EXPECT_EQ(a[clsextra], "0000");
    EXPECT_EQ(doc["tool_fields"][a[toolfields].get<std::size_t>()],
              jsondoc::parse(R"(["class_info","class_info.wndproc","class_info.instance",
                                 "cls_extra"])"));
    // name, value, kind (number, narrow, wide, bytes), named by an atom, cut
    const jsondoc& props = a[properties];
    ASSERT_EQ(props.size(), 6u);
    EXPECT_EQ(props[0], jsondoc::parse(R"(["fields.number","0000abcd",0,0,0])"));
    EXPECT_EQ(props[1], jsondoc::parse(R"(["fields.narrow","'narrow text'",1,0,0])"));
    EXPECT_EQ(props[2], jsondoc::parse(R"(["fields.wide","L'wide text'",2,0,0])"));
    EXPECT_EQ(props[3], jsondoc::parse(R"(["0000c0b2","00001234",0,1,0])"));
    EXPECT_EQ(props[4], jsondoc::parse(R"(["fields.bytes","0badf00d: 41,42,\"xyz\"",3,0,0])"));
    EXPECT_EQ(props[5][0], "fields.long");
    EXPECT_EQ(props[5][3], 0);
    EXPECT_EQ(props[5][4], 1);
    EXPECT_EQ(a[errors], jsondoc::array());
    EXPECT_EQ(a[listings], 1);
    EXPECT_EQ(a[line], 1);

    const jsondoc& c = windows[2];
    EXPECT_TRUE(c[title].is_null());
    EXPECT_TRUE(c[displaytitle].is_null());
    EXPECT_TRUE(c[module].is_null());
    EXPECT_TRUE(c[record].is_null());
    EXPECT_TRUE(c[wndextra].is_null() && c[clsextra].is_null() && c[toolfields].is_null());
    EXPECT_EQ(c[listings], 2);
    EXPECT_EQ(c[line], 27);
    ASSERT_EQ(c[errors].size(), 1u);
    EXPECT_EQ(doc["texts"][c[errors][0].get<std::size_t>()],
              "ERROR: GetClassInfoEx(c0a2) - Class does not exist.");
    const jsondoc& d = windows[3];
    EXPECT_TRUE(d[info].is_null());
    EXPECT_TRUE(d[classname].is_null());
    EXPECT_EQ(doc["classes"][d[cls].get<std::size_t>()],
              jsondoc::parse(R"({"atom":null,"name":null,"unicode_name":null,"plain_name":null,
                                 "common_name":null,"named_from":null,
                                 "placeholder":"-nowindowinfo-"})"));

    EXPECT_EQ(doc["errors"], jsondoc::parse(R"(["ERROR: EnumWindows - Access is denied."])"));
    ASSERT_EQ(doc["problems"].size(), 2u);
    EXPECT_EQ(doc["problems"][1], jsondoc::parse(R"({"line":52,
        "text":"not a line of a report: \"this line is no line of a report\""})"));
    EXPECT_EQ(doc["atom_summary"]["local"]["string_atoms"], 5);
    EXPECT_EQ(doc["atom_summary"]["local"]["integer_atoms"], 1);
    EXPECT_EQ(doc["atom_summary"]["global"]["string_atoms"], 7);
    std::vector<std::string> keys;
    for (const auto& item : doc.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"window_fields", "windows", "classes",
                                              "class_records", "texts", "tool_fields", "styles",
                                              "ex_styles", "atom_summary", "errors", "problems",
                                              "processes", "snapshot"}));
    EXPECT_TRUE(doc["processes"].is_null() && doc["snapshot"].is_null());
    // Of a plain report, what the styles say: A hidden, B and C under it hidden too, enabled.
    for (std::size_t i : {0, 1, 2}) {
        EXPECT_EQ(windows[i][state].get<unsigned>() & 1u, 0u) << i;
        EXPECT_TRUE(windows[i][owner].is_null() && windows[i][process].is_null());
        EXPECT_TRUE(windows[i][unicodetitle].is_null() && windows[i][normalrect].is_null());
    }
}

TEST(PageDocument, HoldsWhatWindowsShareOnceInItsTables) {
    jsondoc doc = documentof(fixture("fields.report"));
    const jsondoc& w = doc["windows"];
    // B and C: one class and one error text; F and G: one class and one class record.
    EXPECT_EQ(w[1][cls], w[2][cls]);
    EXPECT_EQ(w[1][errors], w[2][errors]);
    EXPECT_EQ(w[4][cls], w[5][cls]);
    EXPECT_EQ(w[4][record], w[5][record]);
    EXPECT_NE(w[0][cls], w[1][cls]);
    EXPECT_NE(w[0][record], w[4][record]);
    // FieldsClass, FieldsChild, the class of no record, FieldsShown.
    EXPECT_EQ(doc["classes"].size(), 4u);
    EXPECT_EQ(doc["class_records"].size(), 2u);
    // A module, two error texts and the names of three classes (FieldsClass, FieldsChild and
    // FieldsShown; the class of no record has none).
    EXPECT_EQ(doc["texts"].size(), 6u);
    for (const char* table : {"classes", "class_records", "texts", "tool_fields"}) {
        std::set<std::string> distinct;
        for (const jsondoc& entry : doc[table])
            EXPECT_TRUE(distinct.insert(entry.dump()).second) << table << ": " << entry;
    }
    // Each style value of a window once, with its names.
    std::map<std::uint32_t, jsondoc> styles, exstyles;
    for (const jsondoc& pair : doc["styles"])
        EXPECT_TRUE(styles.emplace(pair[0].get<std::uint32_t>(), pair[1]).second) << pair;
    for (const jsondoc& pair : doc["ex_styles"])
        EXPECT_TRUE(exstyles.emplace(pair[0].get<std::uint32_t>(), pair[1]).second) << pair;
    for (const jsondoc& window : w) {
        if (window[info].is_null())
            continue;
        std::uint32_t style = window[info][9], exstyle = window[info][10];
        ASSERT_EQ(styles.count(style), 1u) << style;
        EXPECT_EQ(styles[style], jsondoc(stylenames(style)));
        ASSERT_EQ(exstyles.count(exstyle), 1u) << exstyle;
        EXPECT_EQ(exstyles[exstyle], jsondoc(exstylenames(exstyle)));
    }
    EXPECT_EQ(styles.size(), 3u);
    EXPECT_EQ(exstyles.size(), 4u);
}

TEST(PageDocument, WalksAChainOfAHundredThousandLevelsWithoutRecursion) {
    // Deeper than a report can nest, as a model made by hand can be.
    const std::size_t levels = 100000;
    report model;
    model.windows.resize(levels);
    for (std::size_t i = 0; i < levels; ++i) {
        model.windows[i].handle = static_cast<std::uint32_t>(0x10000 + i);
        if (i + 1 < levels)
            model.windows[i].children.push_back(i + 1);
    }
    model.toplevel.push_back(0);
    computefacts(model, codepage::cp1252);
    // Read back with RapidJSON: the test's own reading stays quick at this size.
    rapidjson::Document doc;
    doc.Parse(pagedocument(model, codepage::cp1252).c_str());
    ASSERT_FALSE(doc.HasParseError());
    const rapidjson::Value& windows = doc["windows"];
    ASSERT_EQ(windows.Size(), levels);
    for (std::size_t i = 0; i < levels; ++i) {
        const rapidjson::Value& w = windows[static_cast<rapidjson::SizeType>(i)];
        ASSERT_EQ(w[handle].GetString(), handletext(static_cast<std::uint32_t>(0x10000 + i)));
        ASSERT_EQ(w[children].GetUint(), i + 1 < levels ? 1u : 0u) << i;
    }
}

TEST(PageDocument, ThePageHoldsTheDocumentMadeSafeWrittenAsItIsBuilt) {
    report model = fixture("fields.report");
    // A title that must be escaped, where the stream hands on its first chunk of 64 KiB.
    model.windows[0].title = std::string(65530, 'a') + "</script>\xe2\x80\xa8";
    computefacts(model, codepage::utf8);
    std::ostringstream out;
    writehtmlpage(out, model, codepage::utf8);
    std::string document = pagedocument(model, codepage::utf8);
    EXPECT_EQ(out.str(), htmlpage(document));
    std::string page = out.str();
    std::string open = "<script type=\"application/json\" id=\"snapshot\">";
    std::size_t from = page.find(open) + open.size();
    std::string embedded = page.substr(from, page.find("</script>", from) - from);
    EXPECT_EQ(jsondoc::parse(embedded), jsondoc::parse(document));
    EXPECT_EQ(embedded.find('<'), std::string::npos);
    EXPECT_NE(embedded.find("\\u003c/script\\u003e\\u2028"), std::string::npos);
}

TEST(EmbeddedJson, EscapesAsTheTextStreamsPastEveryChunkBoundary) {
    // The line separators and markup characters at every offset around the chunk's end.
    for (std::size_t at = 65530; at < 65542; ++at) {
        // Beside two whole separators the text has the lead bytes e2 80 before an ampersand, and a
        // lone e2 just before a real separator. Both must come out unchanged without hiding what
        // follows. At offset 65535 the first separator has one byte before the 64 KiB mark and two
        // behind it.
        std::string json = std::string(at, 'x') + "\xe2\x80\xa9<\xe2\x80&>\xe2" + "\xe2\x80\xa8";
        std::string expected =
            std::string(at, 'x') + "\\u2029\\u003c\xe2\x80\\u0026\\u003e\xe2" + "\\u2028";
        EXPECT_EQ(embeddedjson(json), expected) << at;
    }
}
