// The window class calls of the platform, with the same expectations for the real USER32
// (under Wine) and for the Linux layer: system classes, local and global classes, what a query
// gives back, case, class atoms and failure codes.
#include "platform/platform.h"
#include "support/desktop.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Planted before a call to show whether the call set the last error.
constexpr DWORD untouched = 0xDEAD;

// The module of the running program. The tests query and unregister their own classes under it.
HINSTANCE ownmodule() {
    return GetModuleHandleA(nullptr);
}

// A made-up instance that is only passed to queries: a local class must stay hidden from it, and a
// global class must be found through it.
const HINSTANCE foreignmodule =
    reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x12340000));

// The style is set after the shared helper has built the record, so the caller's style replaces
// whatever the helper put there.
WNDCLASSEXA classrecord(LPCSTR name, UINT style, int wndextra = 0, int clsextra = 0) {
    WNDCLASSEXA record = testclassrecord(name, wndextra, clsextra);
    record.style = style;
    return record;
}

// Returns the class atom, or 0 with the reason in the last error. A registered class outlives this
// call, so the test that made it has to unregister it.
ATOM registered(LPCSTR name, UINT style, int wndextra = 0, int clsextra = 0) {
    WNDCLASSEXA record = classrecord(name, style, wndextra, clsextra);
    return RegisterClassExA(&record);
}

// GetClassInfoExA into a fresh record; returns its result.
BOOL query(HINSTANCE instance, LPCSTR name, WNDCLASSEXA& record) {
    // Clearing the record keeps the fields of an earlier query from passing for results of this
    // one, since the tests use one record for several queries.
    std::memset(&record, 0, sizeof record);
    record.cbSize = sizeof record;
    return GetClassInfoExA(instance, name, &record);
}

TEST(PlatformClasses, TheSystemClassesAreThereForEveryInstance) {
    // Styles and window extra bytes as Wine's USER32 registers them.
    struct {
        const char* name;
        UINT style;
        int wndextra;
    } cases[] = {
        {"Button", 0x8b, 12},   {"Static", 0x88, 8},     {"Edit", 0x88, 8},
        {"ListBox", 0x08, 4},   {"ComboBox", 0x8b, 4},   {"ScrollBar", 0x8b, 28},
        {"MDIClient", 0x00, 8}, {"ComboLBox", 0x808, 4}, {"#32770", 0x808, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WNDCLASSEXA record;
        // Although typed BOOL, the result is the atom of the class, and the checks below use it as
        // such.
        BOOL atom = query(nullptr, c.name, record);
        ASSERT_NE(atom, 0);
        EXPECT_EQ(record.style, c.style);
        EXPECT_EQ(record.cbWndExtra, c.wndextra);
        EXPECT_EQ(record.cbClsExtra, 0);
        EXPECT_EQ(record.hInstance, nullptr);
        // Both sides are pointers, so this compares addresses: the record must hold the very
        // pointer that was passed in, not a copy of the text.
        EXPECT_EQ(record.lpszClassName, c.name);
        EXPECT_EQ(query(ownmodule(), c.name, record), atom);
        EXPECT_EQ(record.hInstance, ownmodule());
        EXPECT_EQ(query(nullptr, MAKEINTATOM(atom), record), atom);
        // Only a..z are raised here, which is enough for these names; "#32770" has no letters and
        // is simply queried again.
        std::string upper = c.name;
        for (char& ch : upper)
            ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        EXPECT_EQ(query(nullptr, upper.c_str(), record), atom);
    }
    WNDCLASSEXA record;
    EXPECT_EQ(query(nullptr, "#32770", record), 32770); // the dialog class has an integer atom
}

// Registers one class of each kind and queries both with no instance, the program's own and a
// foreign one. The local class answers to its own instance alone, the global class to all three.
TEST(PlatformClasses, AQueryWithoutInstanceFindsOnlyGlobalAndSystemClasses) {
    ATOM local = registered("conform.local class", 0);
    ATOM global = registered("conform.global class", CS_GLOBALCLASS);
    ASSERT_NE(local, 0);
    ASSERT_NE(global, 0);
    WNDCLASSEXA record;
    SetLastError(untouched);
    EXPECT_EQ(query(nullptr, "conform.local class", record), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(query(foreignmodule, "conform.local class", record), 0);
    EXPECT_EQ(query(ownmodule(), "conform.local class", record), local);
    for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), ownmodule(), foreignmodule}) {
        EXPECT_EQ(query(instance, "conform.global class", record), global);
        EXPECT_EQ(record.hInstance, instance); // the instance comes back as it was given
        EXPECT_EQ(record.style, CS_GLOBALCLASS);
    }
    EXPECT_TRUE(UnregisterClassA("conform.local class", ownmodule()));
    EXPECT_TRUE(UnregisterClassA("conform.global class", ownmodule()));
    SetLastError(untouched);
    // The atom is gone for the owner too, so the class was really removed and not just hidden from
    // other instances.
    EXPECT_EQ(query(ownmodule(), "conform.global class", record), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST(PlatformClasses, AQueryFillsTheRecordButItsSizeAndEchoesTheName) {
    ATOM atom = registered("conform.record class", CS_GLOBALCLASS, 8, 6);
    ASSERT_NE(atom, 0);
    // Spelled differently from the registered name, so that an echo of the caller's pointer can be
    // told from the stored spelling.
    static const char name[] = "conform.RECORD class";
    for (LPCSTR given : {static_cast<LPCSTR>(name), static_cast<LPCSTR>(MAKEINTATOM(atom))}) {
        // The query must succeed whatever cbSize says, and must leave that field alone.
        for (UINT size : {0u, 48u, 54u}) {
            // Eight guard bytes follow the record. The 0xAB filling also proves that the null
            // fields checked below were written by the call and were not zero before.
            std::vector<unsigned char> buffer(sizeof(WNDCLASSEXA) + 8, 0xAB);
            auto* record = reinterpret_cast<WNDCLASSEXA*>(buffer.data());
            record->cbSize = size;
            SetLastError(untouched);
            EXPECT_EQ(GetClassInfoExA(nullptr, given, record), atom);
            EXPECT_EQ(GetLastError(), untouched);
            EXPECT_EQ(record->cbSize, size);
            // An address comparison again. It is needed for the second name, which is an atom
            // packed into a pointer and cannot be read as text.
            EXPECT_EQ(record->lpszClassName, given);
            EXPECT_EQ(record->lpfnWndProc, DefWindowProcA);
            EXPECT_EQ(record->cbWndExtra, 8);
            EXPECT_EQ(record->cbClsExtra, 6);
            EXPECT_EQ(record->hIcon, nullptr);
            EXPECT_EQ(record->lpszMenuName, nullptr);
            // Nothing behind the record is written.
            for (std::size_t i = sizeof(WNDCLASSEXA); i < buffer.size(); ++i)
                EXPECT_EQ(buffer[i], 0xAB) << i;
        }
    }
    // A failed query leaves the record as it was.
    WNDCLASSEXA record;
    // Four bytes of 0x55 make the style 0x55555555, which must survive the failed query.
    std::memset(&record, 0x55, sizeof record);
    record.cbSize = sizeof record;
    SetLastError(untouched);
    EXPECT_EQ(GetClassInfoExA(nullptr, "conform.no such class", &record), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(record.style, 0x55555555u);
    EXPECT_TRUE(UnregisterClassA("conform.record class", ownmodule()));
}

TEST(PlatformClasses, ClassNamesCompareWithoutCaseOverCodePage1252) {
    ATOM atom = registered("conform.caf\xe9 \x9a\xff", CS_GLOBALCLASS);
    ASSERT_NE(atom, 0);
    WNDCLASSEXA record;
    // The capitals of the three bytes above 0x7F: 0xE9 becomes 0xC9, 0x9A becomes 0x8A and 0xFF
    // becomes 0x9F.
    EXPECT_EQ(query(nullptr, "CONFORM.CAF\xc9 \x8a\x9f", record), atom);
    SetLastError(untouched);
    EXPECT_EQ(registered("Conform.Caf\xc9 \x8a\x9f", CS_GLOBALCLASS), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // Folding joins cases, not accents: a plain e does not match 0xE9.
    EXPECT_EQ(query(nullptr, "conform.cafe \x9a\xff", record), 0);
    EXPECT_TRUE(UnregisterClassA("conform.caf\xe9 \x9a\xff", ownmodule()));
}

TEST(PlatformClasses, AClassAtomIsAGlobalAtomOfTheClassName) {
    ATOM atom = registered("conform.atom class", CS_GLOBALCLASS);
    ASSERT_NE(atom, 0);
    EXPECT_GE(atom, 0xC000);
    char name[64] = {};
    EXPECT_EQ(GlobalGetAtomNameA(atom, name, sizeof name), 18u);
    EXPECT_STREQ(name, "conform.atom class");
    EXPECT_EQ(GlobalFindAtomA("conform.atom class"), atom);
    EXPECT_TRUE(UnregisterClassA("conform.atom class", ownmodule()));
    // The class held the only reference to its atom, so unregistering it removes the name from the
    // global table.
    EXPECT_EQ(GlobalFindAtomA("conform.atom class"), 0);

    // A class named by an integer atom, or by "#" and a number, has that atom.
    WNDCLASSEXA record;
    // 0x4321 is 17185, so the class can be found as "#17185" even though it was registered without
    // any text. The next class goes the other way, from "#17186" to 0x4322.
    EXPECT_EQ(registered(MAKEINTATOM(0x4321), CS_GLOBALCLASS), 0x4321);
    EXPECT_EQ(query(nullptr, "#17185", record), 0x4321);
    EXPECT_STREQ(record.lpszClassName, "#17185");
    EXPECT_EQ(registered("#17186", CS_GLOBALCLASS), 0x4322);
    EXPECT_EQ(query(nullptr, MAKEINTATOM(0x4322), record), 0x4322);
    EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(0x4321), ownmodule()));
    EXPECT_TRUE(UnregisterClassA("#17186", ownmodule()));
}

// Each record breaks one rule, so the error can be traced to that rule. The first class stays
// registered throughout, because the duplicate and the window below depend on it.
TEST(PlatformClasses, FailureCodes) {
    ATOM atom = registered("conform.failing class", CS_GLOBALCLASS);
    ASSERT_NE(atom, 0);
    WNDCLASSEXA twice = classrecord("conform.failing class", CS_GLOBALCLASS);
    WNDCLASSEXA badsize = classrecord("conform.bad size", 0);
    badsize.cbSize = 40;
    WNDCLASSEXA negative = classrecord("conform.negative", 0, -1);
    // One character over the limit of 255. The string is a variable of its own because the record
    // only points to the name and is used later, in the loop.
    std::string longname(256, 'n');
    WNDCLASSEXA toolong = classrecord(longname.c_str(), 0);
    struct {
        const char* what;
        const WNDCLASSEXA* record;
        DWORD error;
    } cases[] = {
        {"twice", &twice, ERROR_CLASS_ALREADY_EXISTS},
        {"size", &badsize, ERROR_INVALID_PARAMETER},
        {"negative extra", &negative, ERROR_INVALID_PARAMETER},
        {"256 characters", &toolong, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        SetLastError(untouched);
        EXPECT_EQ(RegisterClassExA(c.record), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // A class with a living window cannot be unregistered. The window has to be destroyed before
    // the last unregister can succeed.
    HWND window = CreateWindowExA(0, "conform.failing class", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetLastError(untouched);
    EXPECT_FALSE(UnregisterClassA("conform.failing class", ownmodule()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    SetLastError(untouched);
    EXPECT_EQ(CreateWindowExA(0, "conform.no such class", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA("conform.failing class", ownmodule()));
}

// The extra bytes serve as a mark of which class answered: 4 for the global class, 8 for the local
// one, 16 for the local Button and 12 for the system's Button.
TEST(PlatformClasses, ALocalClassMayShareTheNameOfAGlobalOrSystemClass) {
    ATOM global = registered("conform.shared name", CS_GLOBALCLASS, 4);
    ATOM local = registered("conform.shared name", 0, 8);
    ATOM button = registered("Button", 0, 16);
    ASSERT_NE(global, 0);
    ASSERT_NE(local, 0);
    ASSERT_NE(button, 0);
    // The atom stands for the name, not for the class, so two classes of one name share it and
    // only the instance tells them apart.
    EXPECT_EQ(local, global);
    WNDCLASSEXA record;
    EXPECT_EQ(query(nullptr, "conform.shared name", record), global);
    EXPECT_EQ(record.cbWndExtra, 4);
    // With the owner's instance the local class wins over the global one of the same name.
    EXPECT_EQ(query(ownmodule(), "conform.shared name", record), local);
    EXPECT_EQ(record.cbWndExtra, 8);
    EXPECT_EQ(query(nullptr, "Button", record), button);
    EXPECT_EQ(record.cbWndExtra, 12);
    EXPECT_EQ(query(ownmodule(), "Button", record), button);
    EXPECT_EQ(record.cbWndExtra, 16);
    EXPECT_TRUE(UnregisterClassA("Button", ownmodule()));
    // Two calls for two classes: each call removes one class of that name, and both must succeed.
    EXPECT_TRUE(UnregisterClassA("conform.shared name", ownmodule()));
    EXPECT_TRUE(UnregisterClassA("conform.shared name", ownmodule()));
    // Unregistering "Button" took away the local class only; the system class still answers.
    EXPECT_EQ(query(nullptr, "Button", record), button);
}

} // namespace
