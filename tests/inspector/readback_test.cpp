// An extended report as the tool writes it, read back by the reader: the start line, the texts
// of the 7-bit sections, whole and cut titles, and windows that were gone.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "report/report.h"
#include "support/desktop.h"

#include <algorithm>

namespace {

// A character beyond the BMP as the platform's wide text holds it: two units, or one.
std::wstring astral(unsigned code) {
    if (sizeof(wchar_t) == 4)
        return units({code});
    return units({0xD800 + ((code - 0x10000) >> 10), 0xDC00 + ((code - 0x10000) & 0x3FF)});
}

// The reader of this tree does not know the start line yet: the report after it.
std::string withoutstartline(const std::string& text) {
    EXPECT_EQ(text.rfind(grammar::startprefix, 0), 0u);
    return text.substr(text.find('\n') + 1);
}

class Readback : public desktoptest {
  protected:
    HWND top(const std::wstring& title) {
        HWND window = CreateWindowExA(0, "readbackclass", "", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100,
                                      nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        SetWindowTextW(window, title.c_str());
        toplevels.push_back(window);
        return window;
    }

    std::string extended() {
        return recorded([] { writereport(reportkind::extended, "1.0", reportframe{true, true}); });
    }

    static const deskreport::window* find(const deskreport::report& model, HWND window) {
        auto handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
        for (const deskreport::window& w : model.windows)
            if (w.handle == handle)
                return &w;
        return nullptr;
    }
};

TEST_F(Readback, UnicodeTitlesReadBackToTheSameTexts) {
    registerclass("readbackclass");
    struct example {
        std::wstring title;
        std::string utf8;
    };
    const example examples[] = {
        {L"plain", "plain"},
        {units({'s', 'n', 'o', 'w', ' ', 0x2603, ' ', 0x0416}), "snow \xE2\x98\x83 \xD0\x96"},
        {units({'G', 'r', 0xF6, 0xDF, 'e'}), "Gr\xC3\xB6\xC3\x9F"
                                             "e"},
        {astral(0x1F600) + L"!", "\xF0\x9F\x98\x80!"},
        {units({'"', '\\', 0x09, 0x7F, 0x80, 0xFFFD}), "\"\\\t\x7F\xC2\x80\xEF\xBF\xBD"},
        {units({0x202E, 'a', 0x4E2D}), "\xE2\x80\xAE"
                                       "a\xE4\xB8\xAD"},
    };
    std::vector<HWND> windows;
    for (const example& e : examples)
        windows.push_back(top(e.title));
    std::string text = extended();
    // From the user atoms on, the report is 7-bit: the plain part's ANSI titles come before.
    std::size_t from = text.find(grammar::useratomsheader);
    ASSERT_NE(from, std::string::npos);
    std::size_t at = text.find(grammar::windowsheader, from);
    ASSERT_NE(at, std::string::npos);
    for (; at < text.size(); ++at)
        ASSERT_LT(static_cast<unsigned char>(text[at]), 0x80u) << "byte " << at;

    deskreport::report model = deskreport::parsereport(withoutstartline(text));
    deskreport::computefacts(model, deskreport::codepage::cp1252);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const deskreport::window* w = find(model, windows[i]);
        ASSERT_NE(w, nullptr) << i;
        ASSERT_TRUE(w->hasstate) << i;
        const deskreport::windowfacts& facts =
            model.facts[static_cast<std::size_t>(w - model.windows.data())];
        EXPECT_TRUE(facts.hasunicodetitle) << i;
        EXPECT_EQ(facts.unicodetitle, examples[i].utf8) << i;
        EXPECT_EQ(deskreport::widetext(w->state.classname), "readbackclass") << i;
        EXPECT_FALSE(w->state.titlecut) << i;
    }
}

// The start line comes first, and tells the snapshot's own time.
TEST_F(Readback, TheStartLineTellsTheSnapshotsTime) {
    for (reportkind kind : {reportkind::plain, reportkind::extended, reportkind::atoms}) {
        std::string text = recorded([kind] { writereport(kind, "1.0", reportframe{true, true}); });
        std::string start =
            std::string(grammar::startprefix) + std::to_string(grammar::grammarversion) + " ";
        ASSERT_EQ(text.rfind(start, 0), 0u) << static_cast<int>(kind);
        std::string time = text.substr(start.size(), text.find('\n') - start.size());
        EXPECT_EQ(time.size(), 20u) << time;
        if (kind != reportkind::plain) {
            EXPECT_NE(text.find("\ntime " + time + "\n"), std::string::npos) << time;
            deskreport::report model = deskreport::parsereport(withoutstartline(text));
            EXPECT_EQ(model.snapshot.time, time);
        }
        const std::string end = grammar::endheader;
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
    }
    // Without a frame there is no start line, as in the report without arguments.
    std::string bare = recorded([] { writereport(reportkind::extended, "1.0", false); });
    EXPECT_EQ(bare.rfind(grammar::startprefix, 0), std::string::npos);
}

TEST_F(Readback, LongTitlesReadWholeAndACutOneSaysSo) {
    registerclass("readbackclass");
    const std::size_t limit = grammar::titlelimit;
    struct example {
        std::size_t length;
        bool cut;
    };
    const example examples[] = {{1500, false}, {2000, false}, {limit, true}, {limit + 1, true}};
    std::vector<HWND> windows;
    for (const example& e : examples)
        windows.push_back(top(units({0x2603}) + std::wstring(e.length - 1, L'y')));
    deskreport::report model = deskreport::parsereport(withoutstartline(extended()));
    deskreport::computefacts(model, deskreport::codepage::cp1252);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const deskreport::window* w = find(model, windows[i]);
        ASSERT_NE(w, nullptr) << i;
        ASSERT_TRUE(w->hasstate) << i;
        std::string title = deskreport::widetext(w->state.title);
        std::string whole = "\xE2\x98\x83" + std::string(examples[i].length - 1, 'y');
        if (examples[i].cut) {
            EXPECT_GT(title.size(), 16000u) << i;
            EXPECT_LT(title.size(), whole.size()) << i;
            EXPECT_EQ(whole.compare(0, title.size(), title), 0) << i;
        } else {
            EXPECT_EQ(title, whole) << i;
        }
        EXPECT_EQ(w->state.titlecut, examples[i].cut) << i;
        // The plain report's title stays its first 1023 characters (the snowman is a byte).
        EXPECT_EQ(w->title.size(), 1023u) << i;
    }
    EXPECT_TRUE(model.problems.empty()) << model.problems.front().text;
}

TEST_F(Readback, AGoneWindowReadsAsGone) {
    registerclass("readbackclass");
    HWND stays = top(L"stays");
    HWND goes = top(L"goes");
    std::vector<walkedwindow> walked;
    std::string tree = recorded([&] { listwindows(&walked); });
    DestroyWindow(goes);
    toplevels.erase(std::find(toplevels.begin(), toplevels.end(), goes));
    std::string states = recorded([&] {
        listlocalatoms();
        listglobalatoms();
        listuseratoms();
        listprocesses();
        listwindowstates(walked);
        debugprint("%hs", grammar::endheader);
    });
    deskreport::report model = deskreport::parsereport(tree + states);
    const deskreport::window* gone = find(model, goes);
    const deskreport::window* kept = find(model, stays);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(gone->hasstate);
    EXPECT_TRUE(gone->state.gone);
    EXPECT_FALSE(kept->state.gone);
    EXPECT_EQ(deskreport::widetext(kept->state.title), "stays");
    EXPECT_TRUE(model.problems.empty()) << model.problems.front().text;
}

} // namespace
