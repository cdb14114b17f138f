// The atom calls of the platform, with the same expectations for the real KERNEL32 (under Wine)
// and for the Linux layer: string and integer atoms, reference counts, case, name lengths, cut
// names and failure codes, in the local and the global table alike.
#include "platform/platform.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One atom table and how it answers where the two tables differ.
struct atomcalls {
    // Shown by SCOPED_TRACE, so that a failed check tells which table it ran on.
    const char* table;
    ATOM(WINAPI* add)(LPCSTR);
    ATOM(WINAPI* find)(LPCSTR);
    ATOM(WINAPI* remove)(ATOM);
    UINT(WINAPI* name)(ATOM, LPSTR, int);
    DWORD emptyerror;   // the error of an empty name
    bool cutnamecounts; // a cut name returns its length (else 0)
};

const atomcalls tables[] = {
    {"local", AddAtomA, FindAtomA, DeleteAtom, GetAtomNameA, ERROR_INVALID_NAME, true},
    {"global", GlobalAddAtomA, GlobalFindAtomA, GlobalDeleteAtom, GlobalGetAtomNameA,
     ERROR_INVALID_PARAMETER, false},
};

// Planted as the last error before a call. If it is still there afterwards, the call left the last
// error alone, which also tells a 0 that is a good result from a 0 that is a failure.
constexpr DWORD untouched = 0xDEAD;

// The buffer is larger than the longest name of 255 characters, so a name read here is not cut. A
// failed read gives an empty string and leaves its reason in the last error.
std::string nameof(const atomcalls& t, ATOM atom) {
    char buffer[1024] = {};
    return t.name(atom, buffer, sizeof buffer) ? buffer : "";
}

// An add counts a reference and a find does not: after two adds and a find, two deletes must be
// enough to remove the atom.
TEST(PlatformAtoms, StringAtomsAreCountedAndFoundWithoutCase) {
    for (const atomcalls& t : tables) {
        SCOPED_TRACE(t.table);
        SetLastError(untouched);
        ATOM atom = t.add("conform.Mixed Case");
        // String atoms start at 0xC000; the values below are left to integer atoms.
        EXPECT_GE(atom, 0xC000);
        EXPECT_EQ(t.add("CONFORM.mixed CASE"), atom);
        EXPECT_EQ(t.find("conform.MIXED case"), atom);
        char buffer[1024];
        EXPECT_EQ(t.name(atom, buffer, sizeof buffer), 18u);
        EXPECT_STREQ(buffer, "conform.Mixed Case"); // the first spelling
        EXPECT_EQ(GetLastError(), untouched);

        // Two references: the first delete keeps the atom.
        EXPECT_EQ(t.remove(atom), 0);
        EXPECT_EQ(t.find("conform.mixed case"), atom);
        EXPECT_EQ(t.remove(atom), 0);
        EXPECT_EQ(GetLastError(), untouched);
        EXPECT_EQ(t.find("conform.mixed case"), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        SetLastError(untouched);
        EXPECT_EQ(t.name(atom, buffer, sizeof buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(untouched);
        // A delete returns 0 when it succeeds and the given atom when it fails, so getting the
        // atom back means that there was nothing left to delete.
        EXPECT_EQ(t.remove(atom), atom);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

// Each name is looked up in the other table. The atom values are not compared, because two
// separate tables may give out the same number.
TEST(PlatformAtoms, TheTablesAreSeparate) {
    ATOM local = AddAtomA("conform.only local");
    ATOM global = GlobalAddAtomA("conform.only global");
    EXPECT_EQ(GlobalFindAtomA("conform.only local"), 0);
    EXPECT_EQ(FindAtomA("conform.only global"), 0);
    EXPECT_EQ(DeleteAtom(local), 0);
    EXPECT_EQ(GlobalDeleteAtom(global), 0);
}

// Letters of code page 1252 and their capitals: runs of lower-case bytes and the upper-case
// byte of the first.
struct letterrun {
    // The first bytes of the two runs and their common length. {0xE0, 0xC0, 23} pairs 0xE0..0xF6
    // with 0xC0..0xD6 and stops before 0xF7 and 0xD7, the division and multiplication signs, which
    // are not letters and must stay apart.
    unsigned lower, upper, count;
};
const letterrun letterruns[] = {
    {'a', 'A', 26},  {0xE0, 0xC0, 23}, {0xF8, 0xD8, 7},                  // à..ö, ø..þ
    {0x9A, 0x8A, 1}, {0x9C, 0x8C, 1},  {0x9E, 0x8E, 1}, {0xFF, 0x9F, 1}, // š œ ž ÿ
};

// Adds one name for each byte but 0, which would end the string, and then compares the atoms of
// all pairs. Two bytes must share an atom exactly when they have the same capital, so folding too
// much fails as well as folding too little.
TEST(PlatformAtoms, NamesCompareWithoutCaseOverCodePage1252) {
    for (const atomcalls& t : tables) {
        SCOPED_TRACE(t.table);
        std::vector<ATOM> atoms(256);
        for (unsigned b = 1; b < 256; ++b) {
            std::string name = "conform.fold." + std::string(1, static_cast<char>(b));
            atoms[b] = t.add(name.c_str());
            ASSERT_NE(atoms[b], 0) << b;
        }
        // Bytes outside the lower-case runs stand for themselves. With the run {'a', 'A', 26},
        // capital['c'] becomes 'A' + 2 = 'C', the same as capital['C'].
        std::vector<unsigned> capital(256);
        for (unsigned b = 0; b < 256; ++b)
            capital[b] = b;
        for (const letterrun& run : letterruns)
            for (unsigned i = 0; i < run.count; ++i)
                capital[run.lower + i] = run.upper + i;
        for (unsigned b = 1; b < 256; ++b)
            for (unsigned c = b + 1; c < 256; ++c)
                EXPECT_EQ(atoms[b] == atoms[c], capital[b] == capital[c])
                    << std::hex << b << " " << c;
        // One delete for each add: the atom of a letter was added twice, as 'A' and as 'a', and is
        // deleted through both entries. The find below shows that no reference is left.
        for (unsigned b = 1; b < 256; ++b)
            t.remove(atoms[b]);
        EXPECT_EQ(t.find("conform.fold.a"), 0);
    }
}

// The number is reduced modulo 65536 and must then lie in 1..0xBFFF. "#99999" gives 99999 - 65536
// = 34463 = 0x869F, while "#114688" gives 49152 = 0xC000 and fails.
TEST(PlatformAtoms, HashAndDigitsNameAnIntegerAtomModulo65536) {
    struct {
        const char* name;
        ATOM atom;
        DWORD error;
    } cases[] = {
        {"#1234", 1234, untouched},
        {"#0012", 12, untouched},
        {"#49151", 0xBFFF, untouched},
        {"#99999", 0x869F, untouched},
        {"#65537", 1, untouched},
        {"#0", 0, ERROR_INVALID_PARAMETER},
        {"#49152", 0, ERROR_INVALID_PARAMETER},
        {"#65536", 0, ERROR_INVALID_PARAMETER},
        {"#114688", 0, ERROR_INVALID_PARAMETER},
        {"#4294967297", 1, untouched},
    };
    for (const atomcalls& t : tables) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.table) + " " + c.name);
            SetLastError(untouched);
            EXPECT_EQ(t.add(c.name), c.atom);
            EXPECT_EQ(GetLastError(), c.error);
            SetLastError(untouched);
            EXPECT_EQ(t.find(c.name), c.atom);
            EXPECT_EQ(GetLastError(), c.error);
        }
        SCOPED_TRACE(t.table);
        EXPECT_EQ(t.add(MAKEINTATOM(77)), 77);
        EXPECT_EQ(t.find(MAKEINTATOM(77)), 77);
        SetLastError(untouched);
        // A failed add or find returns 0 too, so the result alone does not tell success here. The
        // last error, checked after these four calls, does.
        EXPECT_EQ(t.add(MAKEINTATOM(0)), 0);
        EXPECT_EQ(t.find(MAKEINTATOM(0)), 0);
        EXPECT_EQ(t.remove(0), 0);
        EXPECT_EQ(t.remove(0xBFFF), 0); // integer atoms have no count
        EXPECT_EQ(GetLastError(), untouched);
        // One past the largest integer atom: a value from the range of string atoms cannot be
        // added by number.
        EXPECT_EQ(t.add(MAKEINTATOM(0xC000)), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

        EXPECT_EQ(nameof(t, 1234), "#1234");
        EXPECT_EQ(nameof(t, 1), "#1");
        EXPECT_EQ(nameof(t, 0xBFFF), "#49151");
        SetLastError(untouched);
        char buffer[16];
        EXPECT_EQ(t.name(0, buffer, sizeof buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

// A "#" counts as a number only when digits and nothing else follow it. A sign, a space, a letter
// or no digit at all makes the name plain text, which must read back unchanged.
TEST(PlatformAtoms, OtherNamesWithAHashAreStringAtoms) {
    for (const atomcalls& t : tables) {
        for (const char* name : {"#12a", "#", "#-5", "# 5", "#+5", "12"}) {
            SCOPED_TRACE(std::string(t.table) + " " + name);
            ATOM atom = t.add(name);
            EXPECT_GE(atom, 0xC000);
            EXPECT_EQ(nameof(t, atom), name);
            EXPECT_EQ(t.remove(atom), 0);
        }
    }
}

TEST(PlatformAtoms, NamesHoldAtMost255Characters) {
    // 8 + 247 = 255 characters, the longest name that is accepted; toolong has 256.
    std::string longest = "conform." + std::string(247, 'l');
    std::string toolong = longest + "l";
    for (const atomcalls& t : tables) {
        SCOPED_TRACE(t.table);
        ATOM atom = t.add(longest.c_str());
        EXPECT_GE(atom, 0xC000);
        EXPECT_EQ(nameof(t, atom), longest);
        EXPECT_EQ(t.remove(atom), 0);
        SetLastError(untouched);
        EXPECT_EQ(t.add(toolong.c_str()), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        SetLastError(untouched);
        // A lookup of such a name fails for its length, not with ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(t.find(toolong.c_str()), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        SetLastError(untouched);
        EXPECT_EQ(t.add(""), 0);
        EXPECT_EQ(GetLastError(), t.emptyerror);
    }
}

// A name cut to a short buffer is terminated and sets ERROR_MORE_DATA; the local table returns
// the length copied, the global one fails.
TEST(PlatformAtoms, ANameCutToAShortBufferIsTerminated) {
    for (const atomcalls& t : tables) {
        SCOPED_TRACE(t.table);
        ATOM atom = t.add("conform.cut");
        struct {
            ATOM atom;
            int size;
            const char* text; // null: the buffer stays as it was
            // Characters without the terminator: size 4 leaves room for "con" and the ending zero,
            // so 3.
            UINT copied;
        } cases[] = {
            {atom, 4, "con", 3},
            {atom, 1, "", 0},
            {atom, 0, nullptr, 0},
            {1234, 3, "#1", 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.size);
            char buffer[16];
            // The filling shows that the terminator comes from the call, and that a size of 0
            // writes nothing at the start of the buffer.
            std::memset(buffer, 'Q', sizeof buffer);
            SetLastError(untouched);
            EXPECT_EQ(t.name(c.atom, buffer, c.size), t.cutnamecounts ? c.copied : 0u);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
            if (c.text) {
                EXPECT_STREQ(buffer, c.text);
            } else {
                EXPECT_EQ(buffer[0], 'Q');
            }
        }
        // 11 characters and the terminator fill the 12 bytes, so nothing is cut and both tables
        // return the length.
        char buffer[12];
        EXPECT_EQ(t.name(atom, buffer, sizeof buffer), 11u); // just fits
        EXPECT_STREQ(buffer, "conform.cut");
        t.remove(atom);
    }
}

TEST(PlatformAtoms, AStringAtomThatIsNotThereHasNoName) {
    for (const atomcalls& t : tables) {
        SCOPED_TRACE(t.table);
        char buffer[16];
        SetLastError(untouched);
        // 0xFFFF lies in the range of string atoms, so it fails as an atom that is not there,
        // unlike atom 0, which is an invalid parameter.
        EXPECT_EQ(t.name(0xFFFF, buffer, sizeof buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(untouched);
        EXPECT_EQ(t.find("conform.never added"), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
}

} // namespace
