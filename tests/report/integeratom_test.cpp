// A class named by an atom below 0xC000 is an integer atom: its name is "#" and the number in
// decimal, as the system names it ("#32770" is the dialog class). From 0xC000 on an atom is a
// string atom, which has a name of its own or none that the report gives.
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace deskreport;

TEST(IntegerAtomClass, AnAtomBelow0xC000IsItsNumberAndAStringAtomIsNot) {
    const struct {
        const char* atom;
        std::string classname;
        std::vector<std::string> classnames;
    } cases[] = {
        {"8002", "#32770", {"#32770", "dialog"}},
        {"8000", "#32768", {"#32768", "menu"}},
        {"0001", "#1", {"#1"}},
        {"bfff", "#49151", {"#49151"}},
        {"c000", "#c000", {}},
        {"c02a", "#c02a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atom);
        std::string lead = "win00  wnd00010100 : ";
        std::string text = lead +
                           "tid=00000024 pid=00000020 'w'\n"
                           "hw=00010100: pid=00000020 tid=00000024\n"
                           "wi:  0000003c 00000064 00000064 000001f4 0000012c 00000064 "
                           "00000064 000001f4 0000012c 94c80000 00000000 00000000 "
                           "00000000 00000000 0400" +
                           c.atom + "\n" + lead + "class " + c.atom + ": " + c.atom + "\n" + lead +
                           "module -nomoduleinfo-\n- no properties found\n" +
                           "\n\n------------------------local atoms:\n\n"
                           "\n\n------------------------global atoms:\n\n";
        report model = parsereport(text);
        ASSERT_EQ(problemlines(model), "");
        ASSERT_EQ(model.facts.size(), 1u);
        EXPECT_EQ(model.facts[0].classname, c.classname);
        EXPECT_EQ(model.facts[0].classnames, c.classnames);
    }
}
