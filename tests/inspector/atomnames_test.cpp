// The integer-atom names that the atom listing hides: only the exact "#" and decimal index.
#include "inspector/inspector.h"
#include "support/capture.h"

#include <cstring>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// One name at one index; every other index names no atom.
int namedindex = 0;
const char* givenname = "";

// A name that does not fit fills the whole buffer and is left without its terminator.
UINT WINAPI onenamecall(ATOM atom, LPSTR buffer, int size) {
    if (atom != namedindex)
        return 0;
    std::size_t length = std::strlen(givenname);
    std::size_t room = static_cast<std::size_t>(size);
    std::memcpy(buffer, givenname, length < room ? length + 1 : room);
    return static_cast<UINT>(length < room ? length : room);
}

std::string listed(int index, const char* name) {
    namedindex = index;
    givenname = name;
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    listatoms("", onenamecall, "%04x=%s\n");
    return sink.joined();
}

TEST(AtomNames, OnlyTheWholeIntegerNameIsHidden) {
    struct {
        int index;
        const char* name;
        const char* want;
    } cases[] = {
        {17, "#17", ""},
        {17, "#17x", "0011=#17x\n"},
        {17, "#17 ", "0011=#17 \n"},
        {17, "#1", "0011=#1\n"},
        {17, "#170", "0011=#170\n"},
        {17, "#71", "0011=#71\n"},
        {17, "17", "0011=17\n"},
        {9, "#9", ""},
        {9, "#9#9", "0009=#9#9\n"},
        {10, "#10", ""},
        {10, "#1", "000a=#1\n"},
        {0xBFFF, "#49151", ""},
        {0xBFFF, "#4915", "bfff=#4915\n"},
        {0xBFFF, "#491510", "bfff=#491510\n"},
        // Index 0 and the string atoms are shown without the test.
        {0xC000, "#49152", "c000=#49152\n"},
        {0, "#0", "0000=#0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.index, c.name), c.want) << c.index << " " << c.name;
}

TEST(AtomNames, ANameThatFillsTheBufferIsCutToItsLastButOnePlace) {
    const std::string longname(1500, 'n');
    EXPECT_EQ(listed(0xC001, longname.c_str()), "c001=" + std::string(1023, 'n') + "\n");
    const std::string fits(1023, 'f');
    EXPECT_EQ(listed(0xC001, fits.c_str()), "c001=" + fits + "\n");
}

#ifndef _WIN32
// Our own layer's atom functions: integer atoms end at 0xBFFF, in either form of the name.
TEST(AtomNames, IntegerAtomsEndBelowTheStringAtoms) {
    posixresetatoms();
    EXPECT_EQ(AddAtomA(MAKEINTATOM(0xBFFF)), 0xBFFF);
    EXPECT_EQ(AddAtomA("#49151"), 0xBFFF);
    SetLastError(0);
    EXPECT_EQ(AddAtomA(MAKEINTATOM(0xC000)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(AddAtomA(MAKEINTATOM(0)), 0);
    EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0xC000)), 0);
    posixresetatoms();
}
#endif

} // namespace
