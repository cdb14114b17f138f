// The page's tables of class records: a record met again is known by all of its fields, so
// records that differ in any one field stand apart, and each window points at its own.
#include "report/pagedocument.h"
#include "support/jsondoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace deskreport;

// Builds a report of 14 windows, parses it, writes the page's document and reads that back. Window
// 0 holds the base record, windows 1 to 12 each change one field of it, and window 13 repeats it.
TEST(PageTables, ARecordThatDiffersInOneFieldIsARecordOfItsOwn) {
    const std::vector<std::string> base = {"00000030", "0000000b", "00401000", "00000008",
                                           "0000000c", "00400000", "00000000", "00010011",
                                           "00000006", "00000000", "00423000", "00000000"};
    // Parallel to base: the name at a position is the key in the document of the unit at that
    // position. Both lists must keep the order of the units of a wc: line.
    const char* names[] = {"size", "style",  "wndproc", "cls_extra", "wnd_extra",  "instance",
                           "icon", "cursor", "brush",   "menu_name", "class_name", "small_icon"};
    // The base record, then one that differs from it in each field, then the base again.
    std::vector<std::vector<std::string>> records = {base};
    for (std::size_t field = 0; field < base.size(); ++field) {
        records.push_back(base);
        // No unit of base is 00000fff, so this replacement makes a real difference in whichever
        // field it lands.
        records.back()[field] = "00000fff";
    }
    records.push_back(base);
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        char handle[16];
        // Handles count from 1, so no window has handle 0. Eight digits and the terminator take 9
        // of the 16 bytes.
        std::snprintf(handle, sizeof handle, "%08x", static_cast<unsigned>(i + 1));
        std::string units;
        for (const std::string& unit : records[i])
            units += (units.empty() ? "" : " ") + unit;
        std::string lead =
            "win" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "  wnd" + handle + " : ";
        text += lead + "tid=00000001 pid=00000002 'w'\nhw=" + handle +
                ": pid=00000002 tid=00000001\nwc:  " + units + "\n" + lead +
                "class -nowindowinfo-\n" + lead + "module -nomoduleinfo-\n- no properties found\n";
    }
    text += "\n\n------------------------local atoms:\n\n"
            "\n\n------------------------global atoms:\n\n";
    report model = parsereport(text);
    ASSERT_TRUE(model.problems.empty()) << model.problems.front().text;
    jsondoc document = jsondoc::parse(pagedocument(model, codepage::cp1252));
    const jsondoc& windows = document["windows"];
    ASSERT_EQ(windows.size(), records.size());
    // 14 windows give 13 records, as the last repeats the first. Column 7 of a window's row is its
    // index into class_records.
    EXPECT_EQ(document["class_records"].size(), records.size() - 1);
    EXPECT_EQ(windows[0][7], windows[records.size() - 1][7]);
    for (std::size_t field = 0; field < base.size(); ++field) {
        SCOPED_TRACE(names[field]);
        const jsondoc& record = document["class_records"][windows[field + 1][7].get<std::size_t>()];
        const jsondoc& first = document["class_records"][windows[0][7].get<std::size_t>()];
        // Some fields are JSON numbers and others hex text, so the expected value follows the type
        // found: 4095 or "00000fff".
        bool number = record[names[field]].is_number();
        EXPECT_EQ(record[names[field]], number ? jsondoc(0xfff) : jsondoc("00000fff"));
        EXPECT_NE(first[names[field]], record[names[field]]);
    }
}
