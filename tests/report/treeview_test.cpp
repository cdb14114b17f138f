// The tree: windows depth first, siblings in the order of the report, each indented by its true
// depth, and every text printable and unambiguous.
#include "report/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace deskreport;

namespace {

const char* const atomsections = "\n\n------------------------local atoms:\n\n"
                                 "\n\n------------------------global atoms:\n\n";

// One listing of a window without records: its window, ids, class and module lines.
std::string listing(const std::string& pad, const char* index, const char* handle,
                    const std::string& title, const std::string& classtext = "-nowindowinfo-") {
    std::string lead = pad + "win" + index + "  wnd" + handle + " : ";
    return lead + "tid=00000001 pid=00000002 " + title + "\nhw=" + handle +
           ": pid=00000002 tid=00000001\n" + lead + "class " + classtext + "\n" + lead +
           "module -nomoduleinfo-\n" + pad + "- no properties found\n";
}

std::string treeof(const report& model) {
    std::ostringstream out;
    writetree(out, model);
    return out.str();
}

std::string tree(const std::string& text) {
    report model = parsereport(text);
    EXPECT_TRUE(model.problems.empty()) << model.problems.front().text;
    return treeof(model);
}

} // namespace

TEST(TreeView, DepthFirstWithSiblingsInReportOrder) {
    // Top-level 1, 2, 3; 1 has the children 4, 5, 6 and 5 the child 7, which the tool lists in
    // the block of 5 and again in the block of 1.
    std::string text =
        listing("", "00", "00000001", "'one'") + "children of wnd00000001 {\n" +
        listing("   ", "00", "00000004", "'four'") + listing("   ", "01", "00000005", "'five'") +
        "   children of wnd00000005 {\n" + listing("      ", "00", "00000007", "'seven'") +
        "   }\n" + listing("   ", "02", "00000007", "'seven'") +
        listing("   ", "03", "00000006", "'six'") + "}\n" + listing("", "01", "00000002", "'two'") +
        listing("", "02", "00000003", "'three'") + atomsections;
    EXPECT_EQ(tree(text), "00000001 ? 'one' pid=2\n"
                          "  00000004 ? 'four' pid=2\n"
                          "  00000005 ? 'five' pid=2\n"
                          "    00000007 ? 'seven' pid=2\n"
                          "  00000006 ? 'six' pid=2\n"
                          "00000002 ? 'two' pid=2\n"
                          "00000003 ? 'three' pid=2\n");
}

TEST(TreeView, EveryControlByteBackslashAndQuoteAreEscaped) {
    std::string bytes;
    for (int c = 0; c < 0x20; ++c)
        bytes += static_cast<char>(c);
    bytes += "\x7f\\'";
    // A report cannot hold a NUL byte, a model built by hand can.
    report model;
    window w;
    w.handle = 2;
    w.hastitle = true;
    w.title = bytes;
    w.classname.hasname = true;
    w.classname.name = "back\\slash\x1b'quote";
    model.windows.push_back(w);
    model.toplevel = {0};
    computefacts(model, codepage::cp1252);
    EXPECT_EQ(treeof(model),
              "00000002 back\\\\slash\\x1b'quote "
              "'\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\t\\n\\x0b\\x0c\\r\\x0e"
              "\\x0f\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b"
              "\\x1c\\x1d\\x1e\\x1f\\x7f\\\\\\'' pid=0\n");

    // The same bytes but the NUL as a title of a report, which runs on over the line break.
    std::string text = listing("", "00", "00000001", "'" + bytes.substr(1) + "'") + atomsections;
    report read = parsereport(text);
    ASSERT_EQ(read.windows.size(), 1u);
    EXPECT_EQ(read.windows[0].title, bytes.substr(1));
}

// A window listed more than once is placed once: under the parent of its deepest listing, and
// between listings at the same depth under different parents (the desktop changed while it was
// read), under the parent of the first.
TEST(TreeView, ARelistedWindowIsPlacedOnce) {
    const std::string grand = listing("      ", "00", "00000003", "'g'");
    const std::string again = listing("   ", "01", "00000003", "'g'");
    struct {
        const char* what;
        std::string text;
        std::uint32_t parent;
        std::size_t depth;
        const char* tree;
    } const cases[] = {
        {"the deepest listing first, as the tool writes it",
         listing("", "00", "00000001", "'a'") + "children of wnd00000001 {\n" +
             listing("   ", "00", "00000002", "'b'") + "   children of wnd00000002 {\n" + grand +
             "   }\n" + again + "}\n",
         2, 2, "00000001 ? 'a' pid=2\n  00000002 ? 'b' pid=2\n    00000003 ? 'g' pid=2\n"},
        {"the deepest listing last",
         listing("", "00", "00000001", "'a'") + "children of wnd00000001 {\n" +
             listing("   ", "00", "00000003", "'g'") + listing("   ", "01", "00000002", "'b'") +
             "   children of wnd00000002 {\n" + grand + "   }\n}\n",
         2, 2, "00000001 ? 'a' pid=2\n  00000002 ? 'b' pid=2\n    00000003 ? 'g' pid=2\n"},
        {"the same depth under another parent",
         listing("", "00", "00000001", "'a'") + "children of wnd00000001 {\n" +
             listing("   ", "00", "00000003", "'g'") + "}\n" +
             listing("", "01", "00000002", "'b'") + "children of wnd00000002 {\n" +
             listing("   ", "00", "00000003", "'g'") + "}\n",
         1, 1, "00000001 ? 'a' pid=2\n  00000003 ? 'g' pid=2\n00000002 ? 'b' pid=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report model = parsereport(c.text + atomsections);
        ASSERT_EQ(model.windows.size(), 3u);
        const window* g = nullptr;
        for (const window& w : model.windows)
            if (w.handle == 3)
                g = &w;
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->parent, c.parent);
        EXPECT_EQ(g->depth, c.depth);
        EXPECT_EQ(g->listings, 2u);
        EXPECT_EQ(treeof(model), c.tree);
    }
}

TEST(TreeView, AClassByItsNameElseByTheNumberOfAnIntegerAtomElseByTheHexDigitsOfItsAtom) {
    // The window record gives the class atom; the class line or the global atoms name it.
    auto desk = [](const char* atom, const char* classtext, const char* globals) {
        return std::string("win00  wnd00000001 : tid=00000001 pid=00000002 -\n"
                           "hw=00000001: pid=00000002 tid=00000001\n"
                           "wi:  0000003c 0000000a 0000000a 000000d2 0000006e 0000000e 00000021 "
                           "000000ce 0000006a 00000000 00000000 00000000 00000004 00000004 0400") +
               atom + "\nwin00  wnd00000001 : class " + classtext +
               "\nwin00  wnd00000001 : module -nomoduleinfo-\n- no properties found\n"
               "\n\n------------------------local atoms:\n\n"
               "\n\n------------------------global atoms:\n\n" +
               globals;
    };
    struct {
        const char* atom;
        const char* classtext;
        const char* globals;
        const char* shown;
    } const cases[] = {
        {"c012", "-noclassinfo-", "", "#c012"},
        // An integer atom names a class by its number, as Win32 and json name it.
        {"8002", "-noclassinfo-", "", "#32770"},
        {"00a1", "-noclassinfo-", "", "#161"},
        {"bfff", "-noclassinfo-", "", "#49151"},
        {"c000", "-noclassinfo-", "", "#c000"},
        {"c012", "-noclassinfo-", "globalatom c012 : FromAtoms\n", "FromAtoms"},
        {"c012", "c012: 'Named'", "", "Named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(tree(desk(c.atom, c.classtext, c.globals)), std::string("00000001 ") + c.shown +
                                                                  " - 10,10 200\xc3\x97" +
                                                                  "100 pid=2 [hidden]\n");
    }
    // Without the record nothing tells the class.
    EXPECT_EQ(tree(listing("", "00", "00000001", "-") + atomsections), "00000001 ? - pid=2\n");
}
