// The atom listings: headers, the suppression rule, the line form.
#include "inspector/inspector.h"
#include "support/capture.h"
#include "text/text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// Runs the atom listings against a fake name call and against real atoms, and compares the
// recorded text with what must stand there. listing() takes a table of names, puts it in
// fakenames, sets fakecalls back to zero and has listatoms ask fakenamecall, so each call starts
// from a fresh state. The later tests add real atoms, list them or run inspectormain, and look for
// their lines under the right header. The last test, for the native layer, empties the atom table
// before and after its work because it expects exact atom values.
std::map<int, std::string> fakenames;
int fakecalls = 0;

// Copies the name as the Win32 name calls do; a name that does not fit fills the whole buffer
// and is left without its terminator, so that the listing must end it itself.
UINT WINAPI fakenamecall(ATOM atom, LPSTR buffer, int size) {
    // Counted before the lookup, so that an index without a name counts too.
    ++fakecalls;
    EXPECT_EQ(size, 1024);
    auto it = fakenames.find(atom);
    if (it == fakenames.end())
        return 0;
    std::size_t room = static_cast<std::size_t>(size);
    // The terminator needs a place as well: of 1024 places, a name of 1023 characters still fits
    // whole, and one of 1024 does not.
    if (it->second.size() >= room) {
        std::memcpy(buffer, it->second.data(), room);
        return static_cast<UINT>(room);
    }
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    return static_cast<UINT>(it->second.size());
}

std::string listing(const std::map<int, std::string>& names) {
    fakenames = names;
    fakecalls = 0;
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    listatoms("HEADER\n", fakenamecall, "atom %04x : %s\n");
    return sink.joined();
}

TEST(AtomListing, ShowsIndexZeroStringAtomsAndIntegerAtomsWithOtherNames) {
    std::string text = listing({
        {0, "#0"},
        {1, "#1"},
        {12, "#12"},
        {13, "#0013"},
        {14, "#e"},
        {15, "#-15"},
        {16, "sixteen"},
        {0xBFFF, "#49151"},
        {0xBFFE, "#49151"},
        {0xC000, "#49152"},
        {0xC001, "plain"},
        {0xFFFF, "last %s %n"},
    });
    // Missing are 1, 12 and 0xBFFF (49151), whose names are exactly "#" and their own index.
    // 0xBFFE is 49150, so "#49151" is another index's name and is shown; 0xC000 is shown although
    // "#49152" is its own number.
    EXPECT_EQ(text, "HEADER\n"
                    "atom 0000 : #0\n"
                    "atom 000d : #0013\n"
                    "atom 000e : #e\n"
                    "atom 000f : #-15\n"
                    "atom 0010 : sixteen\n"
                    "atom bffe : #49151\n"
                    "atom c000 : #49152\n"
                    "atom c001 : plain\n"
                    "atom ffff : last %s %n\n");
    // One call for each index from 0 to 0xFFFF, 65536 in all; a 16-bit counter would wrap to 0
    // after the last one.
    EXPECT_EQ(fakecalls, 0x10000);
}

TEST(AtomListing, ANameThatFillsTheBufferIsCutToItsFirst1023Characters) {
    std::string filled(1024, 'f');
    filled[1023] = 'X'; // the byte that must not be shown
    std::string text = listing({{0xC001, filled}, {0xC002, "short"}, {0x0005, filled}});
    EXPECT_EQ(text, "HEADER\n"
                    "atom 0005 : " +
                        std::string(1023, 'f') +
                        "\n"
                        "atom c001 : " +
                        std::string(1023, 'f') +
                        "\n"
                        "atom c002 : short\n");
}

TEST(AtomListing, HeaderStandsWhenNothingIsShown) {
    EXPECT_EQ(listing({}), "HEADER\n");
    EXPECT_EQ(listing({{5, "#5"}, {100, "#100"}}), "HEADER\n");
}

TEST(AtomListing, LocalAndGlobalListingsHaveTheirOwnHeadersAndLines) {
    ATOM local = AddAtomA("desksnap-test-local");
    ATOM global = GlobalAddAtomA("desksnap-test-global");
    ASSERT_NE(local, 0);
    ASSERT_NE(global, 0);
    quietdiag quiet;
    recordingsink sink;
    debugsetsink(&sink);
    listlocalatoms();
    std::string locals = sink.joined();
    // Without this the second text would begin with the local listing, and the header check below
    // would fail.
    sink.texts.clear();
    listglobalatoms();
    std::string globals = sink.joined();
    DeleteAtom(local);
    GlobalDeleteAtom(global);
    EXPECT_EQ(locals.rfind("\n\n------------------------local atoms:\n\n", 0), 0u);
    EXPECT_EQ(globals.rfind("\n\n------------------------global atoms:\n\n", 0), 0u);
    EXPECT_NE(locals.find(stringformat("atom %04x : desksnap-test-local\n", local)),
              std::string::npos);
    EXPECT_EQ(locals.find("desksnap-test-global"), std::string::npos);
    EXPECT_NE(globals.find(stringformat("globalatom %04x : desksnap-test-global\n", global)),
              std::string::npos);
    EXPECT_EQ(globals.find("desksnap-test-local"), std::string::npos);
    EXPECT_EQ(globals.find(": #"), std::string::npos);
}

TEST(Inspector, RunWritesTheSectionsToStandardOutputAndReturnsZero) {
    ATOM atom = GlobalAddAtomA("desksnap-run-atom");
    int code = -1;
    std::string out;
    {
        quietdiag quiet;
        out = capturestdout([&] { code = inspectormain(); });
    }
    GlobalDeleteAtom(atom);
    EXPECT_EQ(code, 0);
    std::size_t local = out.find("\n\n------------------------local atoms:\n\n");
    std::size_t global = out.find("\n\n------------------------global atoms:\n\n");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(global, std::string::npos);
    EXPECT_LT(local, global);
    // The search starts at the global header, so a match earlier in the output does not count.
    EXPECT_NE(out.find(stringformat("globalatom %04x : desksnap-run-atom\n", atom), global),
              std::string::npos);
}

#ifndef _WIN32
TEST(AtomTable, FollowsTheWin32Rules) {
    posixresetatoms();
    char name[1024];
    ATOM a = AddAtomA("Mixed Case");
    EXPECT_EQ(a, 0xC000);
    EXPECT_EQ(AddAtomA("MIXED case"), a); // case-insensitive, counted
    EXPECT_EQ(FindAtomA("mixed CASE"), a);
    EXPECT_EQ(GetAtomNameA(a, name, sizeof name), 10u);
    EXPECT_STREQ(name, "Mixed Case");
    // The name was added twice, so the first delete leaves it findable with a count of one and the
    // second removes it.
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtomA("Mixed Case"), a);
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtomA("Mixed Case"), 0);
    EXPECT_EQ(GetAtomNameA(a, name, sizeof name), 0u);

    EXPECT_EQ(AddAtomA("#1234"), 1234);
    EXPECT_EQ(AddAtomA(MAKEINTATOM(77)), 77);
    EXPECT_EQ(GetAtomNameA(99, name, sizeof name), 3u);
    EXPECT_STREQ(name, "#99");
    EXPECT_EQ(AddAtomA("#0"), 0);
    // 49152 is 0xC000, where the string atoms begin, so it is refused as an integer atom.
    EXPECT_EQ(AddAtomA("#49152"), 0);
    EXPECT_EQ(GetAtomNameA(0, name, sizeof name), 0u);
    // The deleted atom's index is free again and is given out once more. A name of 255 characters
    // is the longest accepted.
    EXPECT_EQ(AddAtomA(std::string(255, 'x').c_str()), 0xC000);
    EXPECT_EQ(AddAtomA(std::string(256, 'x').c_str()), 0);
    EXPECT_EQ(GetAtomNameA(0xC000, name, 4), 3u);
    EXPECT_STREQ(name, "xxx");

    ATOM g = GlobalAddAtomA("only global");
    EXPECT_EQ(FindAtomA("only global"), 0);
    EXPECT_EQ(GlobalGetAtomNameA(g, name, sizeof name), 11u);
    posixresetatoms();
}
#endif

} // namespace
