// The form of each extended section as the reader takes it: a section twice or out of order,
// text after a line's last field, a field missing, a quoted text without its end. For each, what
// the reader keeps and which problem it reports, at which line.
#include "report/report.h"
#include "support/reporttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>

using namespace deskreport;

namespace {

// Runs the report reader over a fixed front part with hand-written sections behind it and compares
// two strings for each case. Each test builds a table of cases and passes it to `checkforms` with
// the function that writes its section's part of the model as one line of text. `checkforms` joins
// front, sections and end line, parses the result afresh and compares both the kept data and the
// problems. The expected strings depend on the exact output of these writer functions, so a change
// to a writer's format changes the tables too.
std::string hex(std::uint32_t value) {
    // Eight hex digits are the most a 32-bit value needs. `to_chars` writes no terminating null,
    // so the returned end sets the length. It also writes no leading zeros: the handle 00010020
    // comes out as 10020, which is how the tables spell it.
    char text[9];
    auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    return std::string(text, end);
}

const std::string useratomshead = "\n\n------------------------user atoms:\n\n";
const std::string processeshead = "\n\n------------------------processes:\n\n";
const std::string windowshead = "\n\n------------------------windows:\n\n";
const std::string snapshothead = "\n\n------------------------snapshot:\n\n";
const std::string endline = "\n\n------------------------end:\n\n";

// The fixture's tree and atom sections, without its extended sections.
std::string front() {
    // The cut falls before the two newlines that open the head, so each case can supply a complete
    // head of its own.
    std::string text = fixturetext("extended.report");
    return text.substr(0, text.find(useratomshead));
}

// Both strings must match exactly. An empty `problems` demands that the reader reports nothing for
// the whole text, the front included.
struct formcase {
    const char* name;
    std::string sections; // the extended sections after the atoms, up to the end line
    std::string kept;     // what the section of the test holds, as `keptof` writes it
    std::string problems; // "LINE: TEXT" lines, LINE counted from the first of `sections`
};

// The problems with their lines counted from the first line after the front, without the
// excerpt of the line that some of them quote.
std::string problemsafter(const report& model, std::size_t frontlines) {
    std::string all;
    // Problems in the front are not filtered out: their line minus `frontlines` gives a number
    // that no case lists, so the comparison fails. A text without ": " is kept whole, because
    // `find` then returns `npos`.
    for (const problem& p : model.problems)
        all +=
            std::to_string(p.line - frontlines) + ": " + p.text.substr(0, p.text.find(": ")) + "\n";
    return all;
}

// Takes a pointer range so that the plain arrays and the vector of the snapshot test can both be
// passed.
void checkforms(const formcase* begin, const formcase* end,
                const std::function<std::string(const report&)>& keptof) {
    std::string head = front();
    auto frontlines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    for (const formcase* c = begin; c != end; ++c) {
        // All cases fail at the same two source lines; the trace tells which one it was.
        SCOPED_TRACE(c->name);
        report model = parsereport(head + c->sections + endline);
        EXPECT_EQ(keptof(model), c->kept);
        EXPECT_EQ(problemsafter(model, frontlines), c->problems);
    }
}

// The first word comes from the flag, not from the entries, so a section whose only line was
// refused still reads "section". The ";" after each name makes blanks at its end visible.
std::string useratomskept(const report& model) {
    std::string kept = model.hasuseratoms ? "section" : "none";
    for (const atom& a : model.useratoms)
        kept += " " + hex(a.index) + "=" + a.name + ";";
    return kept;
}

// Name and image are compared with their quotes and doubled backslashes, as they stand in the
// report. A `bits=-` shows as 0, and a missing image as "-".
std::string processeskept(const report& model) {
    std::string kept = model.hasprocesses ? "section" : "none";
    for (const processentry& p : model.processes)
        kept += " " + hex(p.pid) + " " + std::to_string(p.bits) + " " + p.name +
                (p.hasimage ? " " + p.image : std::string(" -")) + ";";
    return kept;
}

std::string windowskept(const report& model) {
    std::string kept = model.haswindowsection ? "section" : "none";
    // The model's windows come from the tree as well; only those with a state from the windows
    // section are written. They appear in the model's order, not in that of the section's lines.
    for (const window& w : model.windows)
        if (w.hasstate)
            kept += " " + hex(w.handle) + " " +
                    (w.state.gone ? std::string("gone")
                                  : w.state.title + (w.state.titlecut ? " cut" : "")) +
                    ";";
    return kept;
}

// Each value is written only if its flag is set, so a session that was not read differs from
// session 0. The order is fixed here, whatever the order in the text. The monitor count has no
// flag and is always written, which makes "section monitors=0" the form of a section that kept
// nothing.
std::string snapshotkept(const report& model) {
    const snapshotinfo& s = model.snapshot;
    std::string kept = model.hassnapshot ? "section" : "none";
    if (s.hastool)
        kept += " tool=" + s.tool + "/" + s.version;
    if (s.hastime)
        kept += " time=" + s.time;
    if (s.hashost)
        kept += " host=" + s.host;
    if (s.hassession)
        kept += " session=" + std::to_string(s.session);
    if (s.hasos)
        kept += " os=" + s.os;
    if (s.hascodepages)
        kept += " oem=" + std::to_string(s.oemcodepage);
    if (s.hasscreen)
        kept += " screen=" + std::to_string(s.screen.left);
    kept += " monitors=" + std::to_string(s.monitors.size());
    return kept;
}

} // namespace

TEST(SectionForms, UserAtoms) {
    // A repeated or late section is reported but its lines are still kept, while a malformed line
    // is reported and dropped. The name has no end mark of its own, so a second " : " belongs to
    // it.
    const formcase cases[] = {
        {"two lines", useratomshead + "useratom c0f0 : WM_A\nuseratom c0f1 : b c\n",
         "section c0f0=WM_A; c0f1=b c;", ""},
        {"the name is the rest of the line, blanks and colons too",
         useratomshead + "useratom c0f0 : a : b  x\n", "section c0f0=a : b  x;", ""},
        {"the section twice",
         useratomshead + "useratom c0f0 : A\n" + useratomshead + "useratom c0f1 : B\n",
         "section c0f0=A; c0f1=B;", "8: the user atoms section again or after a later one\n"},
        {"after a later section", processeshead + useratomshead + "useratom c0f0 : A\n",
         "section c0f0=A;", "7: the user atoms section again or after a later one\n"},
        {"no separator", useratomshead + "useratom c0f0\n", "section",
         "5: not a line of the user atoms section\n"},
        {"an index of five digits", useratomshead + "useratom c0f00 : A\n", "section",
         "5: not a line of the user atoms section\n"},
        {"a global atom's line", useratomshead + "globalatom c0f0 : A\n", "section",
         "5: not a line of the user atoms section\n"},
    };
    checkforms(std::begin(cases), std::end(cases), useratomskept);
}

TEST(SectionForms, Processes) {
    const std::string line = "process 00000020 : parent=00000008 threads=0003 session=00000001 "
                             "bits=32 exe=\"a.exe\" image=\"C:\\\\a.exe\"";
    // The line ends in the `-` of its image; one case cuts off that last character to put an
    // unclosed quoted image in its place.
    const std::string failed = "process 00000040 : parent=00000020 threads=0001 session=- "
                               "bits=- exe=\"b.exe\" image=-";
    const std::string notaline = "5: not a line of the processes section\n";
    // In the last case the backslash escapes the quote after `b`, so the exe text runs on through
    // ` image=-` and never closes.
    const formcase cases[] = {
        {"two lines", processeshead + line + "\n" + failed + "\n",
         "section 20 32 \"a.exe\" \"C:\\\\a.exe\"; 40 0 \"b.exe\" -;", ""},
        {"the section twice", processeshead + line + "\n" + processeshead + failed + "\n",
         "section 20 32 \"a.exe\" \"C:\\\\a.exe\"; 40 0 \"b.exe\" -;",
         "8: the processes section again or after a later one\n"},
        {"after a later section", windowshead + processeshead + line + "\n",
         "section 20 32 \"a.exe\" \"C:\\\\a.exe\";",
         "7: the processes section again or after a later one\n"},
        {"text after the image", processeshead + line + " x\n", "section", notaline},
        {"a blank after a failed image", processeshead + failed + " \n", "section", notaline},
        {"no image field", processeshead + line.substr(0, line.find(" image=")) + "\n", "section",
         notaline},
        {"no session field",
         processeshead + "process 00000020 : parent=00000008 threads=0003 bits=32 exe=\"a.exe\" "
                         "image=-\n",
         "section", notaline},
        {"an exe name that does not end",
         processeshead + "process 00000020 : parent=00000008 threads=0003 session=- bits=32 "
                         "exe=\"a.exe image=-\n",
         "section", notaline},
        {"an image that does not end",
         processeshead + failed.substr(0, failed.size() - 1) + "\"C:\\\\b.exe\n", "section",
         notaline},
        {"an escape that ends the text",
         processeshead + failed.substr(0, failed.find("exe=")) + "exe=\"b\\\" image=-\n", "section",
         notaline},
    };
    checkforms(std::begin(cases), std::end(cases), processeskept);
}

TEST(SectionForms, Windows) {
    // The title comes last so that cases can append to it, or drop the final character to leave
    // its quote open.
    const std::string fields = " : owner=00000000 visible=1 minimized=0 maximized=0 enabled=1 "
                               "normal=- class=\"Edit\" title=\"t\"";
    const std::string first = "window 00010020" + fields;
    const std::string second = "window 00010030" + fields;
    const std::string notaline = "5: not a line of the windows section\n";
    // The first case lists 10020, 10030, 10022 but expects 10022 before 10030. Where a good line
    // follows a refused one, it must still be kept. In the unclosed class, the quote after
    // `title=` closes the class text, and `t"` is left where the title field should begin.
    const formcase cases[] = {
        {"a line, a cut title and a window that is gone",
         windowshead + first + "\n" + second + " titlecut=1\nwindow 00010022 : gone\n",
         "section 10020 \"t\"; 10022 gone; 10030 \"t\" cut;", ""},
        {"the section twice", windowshead + first + "\n" + windowshead + second + "\n",
         "section 10020 \"t\"; 10030 \"t\";",
         "8: the windows section again or after a later one\n"},
        {"after a later section", snapshothead + windowshead + first + "\n", "section 10020 \"t\";",
         "7: the windows section again or after a later one\n"},
        {"text after the title", windowshead + first + " x\n" + second + "\n",
         "section 10030 \"t\";", notaline},
        {"text after the title's cut", windowshead + first + " titlecut=1 x\n", "section",
         notaline},
        {"a cut title marked 0", windowshead + first + " titlecut=0\n", "section", notaline},
        {"text after gone", windowshead + "window 00010020 : gone x\n", "section", notaline},
        {"no enabled field",
         windowshead + "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 "
                       "normal=- class=- title=\"t\"\n",
         "section", notaline},
        {"no title field",
         windowshead + first.substr(0, first.find(" title=")) + "\n" + second + "\n",
         "section 10030 \"t\";", notaline},
        {"a title that does not end", windowshead + first.substr(0, first.size() - 1) + "\n",
         "section", notaline},
        {"a class that does not end",
         windowshead + "window 00010020 : owner=00000000 visible=1 minimized=0 maximized=0 "
                       "enabled=1 normal=- class=\"Edit title=\"t\"\n",
         "section", notaline},
    };
    checkforms(std::begin(cases), std::end(cases), windowskept);
}

TEST(SectionForms, Snapshot) {
    // Holds every kind of line. Monitor 01 has only a `-` for its values, yet it counts, hence
    // monitors=2.
    const std::string whole = "tool desksnap 1.2.3\ntime 2026-12-21T17:00:00Z\n"
                              "computer \"HOST\"\nsession 00000002\nos 10.0.19045\n"
                              "codepages ansi=1252 oem=850\nscreen -1280,0,1920,1080\n"
                              "monitor 00 0,0,1920,1080 work=0,0,1920,1040 primary=1\n"
                              "monitor 01 -\n";
    const std::string notaline = "5: not a line of the snapshot section\n";
    // Each line of the section with text after its last field, with a field missing, and with a
    // quote that does not end: none of them is kept.
    const char* const malformed[] = {
        "tool desksnap 1.2.3 x",
        "tool desksnap",
        "time 2026-12-21T17:00:00Z x",
        "time 2026-12-21T17:00:00",
        "computer \"HOST\" x",
        "computer \"HOST",
        "computer - x",
        "session 00000002 x",
        "session 0000002",
        "os 10.0.19045 x",
        "os 10.0",
        "codepages ansi=1252 oem=850 x",
        "codepages ansi=1252",
        "screen -1280,0,1920,1080 x",
        "screen -1280,0,1920",
        "monitor 00 0,0,1920,1080 work=0,0,1920,1040 primary=1 x",
        "monitor 00 0,0,1920,1080 primary=1",
        "monitor 01 - x",
        "monitor 01",
    };
    // A `-` for computer, session or os is a valid line: it sets no value and gives no problem.
    std::vector<formcase> cases = {
        {"every line", snapshothead + whole,
         "section tool=desksnap/1.2.3 time=2026-12-21T17:00:00Z host=\"HOST\" session=2 "
         "os=10.0.19045 oem=850 screen=-1280 monitors=2",
         ""},
        {"failed values", snapshothead + "computer -\nsession -\nos -\n", "section monitors=0", ""},
        {"the section twice", snapshothead + "os 10.0.1\n" + snapshothead + "session 00000003\n",
         "section session=3 os=10.0.1 monitors=0",
         "8: the snapshot section again or after a later one\n"},
    };
    for (const char* line : malformed)
        cases.push_back({line, snapshothead + line + "\n", "section monitors=0", notaline});
    // The pointers are taken after the last `push_back`, since growth may move the elements.
    checkforms(cases.data(), cases.data() + cases.size(), snapshotkept);
}
