// The user atom table, with the same expectations for the real USER32 (under Wine) and for the
// Linux layer: registered window messages, clipboard formats and class names are its atoms, and
// GetClipboardFormatNameA names them.
#include "support/desktop.h"

#include <cstring>
#include <string>

namespace {

constexpr DWORD untouched = 0xDEAD;

class PlatformUserAtoms : public desktoptest {};

std::string formatname(UINT format) {
    char name[256];
    int length = GetClipboardFormatNameA(format, name, sizeof name);
    return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

TEST_F(PlatformUserAtoms, MessagesAndFormatsOfOneNameShareAnAtomThatNamesThem) {
    UINT message = RegisterWindowMessageA("conform.user Message");
    EXPECT_GE(message, 0xC000u);
    EXPECT_LE(message, 0xFFFFu);
    // Names fold case; the first spelling stays.
    EXPECT_EQ(RegisterWindowMessageA("CONFORM.USER message"), message);
    EXPECT_EQ(RegisterClipboardFormatA("conform.user message"), message);
    UINT format = RegisterClipboardFormatA("conform.user format");
    EXPECT_GE(format, 0xC000u);
    EXPECT_NE(format, message);
    SetLastError(untouched);
    EXPECT_EQ(formatname(message), "conform.user Message");
    EXPECT_EQ(formatname(format), "conform.user format");
    EXPECT_EQ(GetLastError(), untouched);
}

TEST_F(PlatformUserAtoms, AClassAtomNamesTheClassWhileItIsRegistered) {
    ATOM atom = registerclass("conform.user class");
    EXPECT_EQ(formatname(atom), "conform.user class");
    // So does a window message of the class's name.
    EXPECT_EQ(RegisterWindowMessageA("conform.user class"), atom);

    WNDCLASSEXA record = testclassrecord("conform.user gone class", 0, 0);
    ATOM gone = RegisterClassExA(&record);
    ASSERT_NE(gone, 0);
    EXPECT_EQ(formatname(gone), "conform.user gone class");
    ASSERT_TRUE(UnregisterClassA("conform.user gone class", GetModuleHandleA(nullptr)));
    char name[64];
    SetLastError(untouched);
    EXPECT_EQ(GetClipboardFormatNameA(gone, name, sizeof name), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// As the global table's: a name that does not fit is cut and terminated, and the call fails.
TEST_F(PlatformUserAtoms, ANameThatDoesNotFitIsCutAndFails) {
    UINT message = RegisterWindowMessageA("conform.user cut"); // 16 characters
    char name[32];
    struct {
        int size;
        int length;
        std::string text;
        DWORD error;
    } cases[] = {
        {5, 0, std::string("conf\0Q", 6), ERROR_MORE_DATA},
        {16, 0, std::string("conform.user cu\0Q", 17), ERROR_MORE_DATA},
        {17, 16, std::string("conform.user cut\0Q", 18), untouched},
        {1, 0, std::string("\0Q", 2), ERROR_MORE_DATA},
        {0, 0, "QQ", ERROR_MORE_DATA},
    };
    for (const auto& c : cases) {
        std::memset(name, 'Q', sizeof name);
        SetLastError(untouched);
        EXPECT_EQ(GetClipboardFormatNameA(message, name, c.size), c.length) << c.size;
        EXPECT_EQ(std::string(name, c.text.size()), c.text) << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
    }
}

TEST_F(PlatformUserAtoms, AFormatWithoutANameIsNamedByNothing) {
    char name[64];
    struct {
        const char* what;
        UINT format;
        DWORD error;
    } cases[] = {
        {"a predefined format", 1, untouched},
        {"the last atom, never registered", 0xFFFF, ERROR_INVALID_HANDLE},
        {"beyond the atoms", 0x10000 + RegisterWindowMessageA("conform.user wide"), untouched},
    };
    for (const auto& c : cases) {
        std::memset(name, 'Q', sizeof name);
        SetLastError(untouched);
        EXPECT_EQ(GetClipboardFormatNameA(c.format, name, sizeof name), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST_F(PlatformUserAtoms, NamesFollowTheRulesOfAtoms) {
    for (auto registration : {RegisterWindowMessageA, RegisterClipboardFormatA}) {
        SetLastError(untouched);
        EXPECT_EQ(registration(""), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // "#" and a number name the integer atom of that number.
        SetLastError(untouched);
        EXPECT_EQ(registration("#123"), 123u);
        EXPECT_EQ(GetLastError(), untouched);
    }
}

} // namespace
