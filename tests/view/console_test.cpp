// The console writer sends whole UTF-8 sequences only: a character cut across writes waits for
// its last byte. Without a console every piece that goes out fails, which shows when one went;
// on Windows a console of the test's own shows the characters that arrived.
#include "view/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace deskreport;

namespace {

struct character {
    const char* name;
    std::string utf8;
    std::wstring shown;
};

const character characters[] = {
    {"one byte", "A", L"A"},
    {"two bytes", "\xc3\xa9", L"\u00e9"},
    {"three bytes", "\xe2\x98\x83", L"\u2603"},
    {"four bytes", "\xf0\x9f\x98\x80", L"\U0001F600"},
};

// The character between brackets, cut into pieces that end at each of `cuts`.
std::vector<std::string> pieces(const std::string& utf8, const std::vector<std::size_t>& cuts) {
    std::string text = "[" + utf8 + "]";
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        out.push_back(text.substr(from, 1 + cut - from));
        from = 1 + cut;
    }
    out.push_back(text.substr(from));
    return out;
}

// Every way to cut the character: at each of its bytes alone, and byte by byte.
std::vector<std::vector<std::size_t>> cutsof(std::size_t length) {
    std::vector<std::vector<std::size_t>> all = {{0}};
    std::vector<std::size_t> each = {0};
    for (std::size_t at = 1; at < length; ++at) {
        all.push_back({0, at});
        each.push_back(at);
    }
    all.push_back(each);
    return all;
}

} // namespace

TEST(ConsoleText, WithoutAConsoleAPieceGoesOutOnlyWhenItsCharacterIsWhole) {
    for (const character& c : characters) {
        for (const auto& cuts : cutsof(c.utf8.size())) {
            consoletext console(nullptr);
            ASSERT_FALSE(console.isconsole());
            std::vector<std::string> parts = pieces(c.utf8, cuts);
            // The first piece is "[" and goes out; then each piece waits unless it ends the
            // character.
            std::size_t sent = 0;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(i));
                sent += parts[i].size();
                bool whole = sent == 1 || sent >= 1 + c.utf8.size();
                EXPECT_EQ(console.write(parts[i]), !whole);
            }
            EXPECT_TRUE(console.finish()); // nothing waits
        }
    }
}

TEST(ConsoleText, WithoutAConsoleACutCharacterWaitsAndTheEndGivesAReplacement) {
    const struct {
        const char* name;
        std::string text;
        bool sends; // a piece went out
        bool holds; // a cut character waits, to go out at the end as a replacement
    } cases[] = {
        {"a lead of two", "\xc3", false, true},
        {"a lead of three and one more", "\xe2\x98", false, true},
        {"a lead of four and two more", "\xf0\x9f\x98", false, true},
        {"a continuation byte alone", "\x80", true, false},
        {"three continuation bytes", "\x80\x80\x80", true, false},
        {"a whole character before a cut one", "A\xe2\x98", true, true},
        {"a whole character of four", "\xf0\x9f\x98\x80", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        consoletext console(nullptr);
        EXPECT_EQ(console.write(c.text), !c.sends);
        EXPECT_EQ(console.finish(), !c.holds);
    }
}

#ifdef _WIN32
TEST(ConsoleText, AConsoleShowsEveryCharacterWholeHoweverItIsCut) {
    auto screen = [] {
        return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    };
    // A screen buffer of the test's console, or of a console of its own when it has none that
    // serves (one of Wine's that shows no text).
    HANDLE buffer = screen();
    if (buffer == INVALID_HANDLE_VALUE) {
        FreeConsole();
        AllocConsole();
        buffer = screen();
    }
    ASSERT_NE(buffer, INVALID_HANDLE_VALUE) << GetLastError();
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(buffer), _O_WRONLY);
    ASSERT_NE(fd, -1);
    std::FILE* file = _fdopen(fd, "w");
    ASSERT_NE(file, nullptr);
    for (const character& c : characters) {
        for (const auto& cuts : cutsof(c.utf8.size())) {
            SCOPED_TRACE(std::string(c.name) + ", cut in " + std::to_string(cuts.size() + 1));
            DWORD cleared = 0;
            FillConsoleOutputCharacterW(buffer, L' ', 16, COORD{0, 0}, &cleared);
            SetConsoleCursorPosition(buffer, COORD{0, 0});
            consoletext console(file);
            ASSERT_TRUE(console.isconsole());
            for (const std::string& part : pieces(c.utf8, cuts))
                EXPECT_TRUE(console.write(part));
            EXPECT_TRUE(console.finish());
            std::wstring expected = L"[" + c.shown + L"]";
            std::wstring shown(expected.size(), L'\0');
            DWORD read = 0;
            ASSERT_TRUE(ReadConsoleOutputCharacterW(
                buffer, &shown[0], static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
            shown.resize(read);
            EXPECT_TRUE(shown == expected);
        }
    }
    std::fclose(file);
}
#endif
