// The window property calls of the platform, with the same expectations for the real USER32
// (under Wine) and for the Linux layer: the global atoms that hold property names, names handed
// to the enumeration as text, the order of the enumeration and failure codes. The windows are
// children, which no window manager of the real platform gives properties of its own.
#include "support/desktop.h"

#include <cstring>

namespace {

constexpr DWORD untouched = 0xDEAD;

class PlatformProperties : public desktoptest {
  protected:
    void SetUp() override {
        desktoptest::SetUp();
        registerclass("conform.property class");
        window = makewindow("conform.property class", "w");
    }

    HWND window = nullptr;
};

HANDLE value(std::uintptr_t v) {
    return reinterpret_cast<HANDLE>(v);
}

// What the property enumeration hands over: each name, as text or as an atom value.
struct listing {
    std::vector<std::string> names;
    std::vector<std::uintptr_t> values;
    std::vector<bool> astext;
    int result = TRUE;
    std::size_t stopafter = 0;
};

BOOL CALLBACK listproperty(HWND, LPSTR name, HANDLE v, ULONG_PTR context) {
    auto& l = *reinterpret_cast<listing*>(context);
    bool text = reinterpret_cast<std::uintptr_t>(name) > 0xFFFF;
    l.astext.push_back(text);
    l.names.push_back(text ? name : "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    l.values.push_back(reinterpret_cast<std::uintptr_t>(v));
    if (l.stopafter != 0 && l.names.size() == l.stopafter)
        return FALSE;
    return l.result;
}

listing listed(HWND window, int result = TRUE, std::size_t stopafter = 0, int* returned = nullptr) {
    listing l;
    l.result = result;
    l.stopafter = stopafter;
    int r = EnumPropsExA(window, listproperty, reinterpret_cast<LPARAM>(&l));
    if (returned)
        *returned = r;
    return l;
}

TEST_F(PlatformProperties, ATextNameHoldsAGlobalAtomThatFindsTheProperty) {
    EXPECT_EQ(GlobalFindAtomA("conform.text property"), 0);
    SetLastError(untouched);
    ASSERT_TRUE(SetPropA(window, "conform.text property", value(1)));
    ATOM atom = GlobalFindAtomA("conform.text property");
    ASSERT_GE(atom, 0xC000);
    EXPECT_EQ(GetPropA(window, MAKEINTATOM(atom)), value(1));
    EXPECT_EQ(GetPropA(window, "CONFORM.TEXT PROPERTY"), value(1));
    // Setting it again takes no second reference: one removal releases the atom.
    ASSERT_TRUE(SetPropA(window, "Conform.Text Property", value(2)));
    EXPECT_EQ(RemovePropA(window, "conform.text property"), value(2));
    EXPECT_EQ(GetLastError(), untouched);
    EXPECT_EQ(GlobalFindAtomA("conform.text property"), 0);
    SetLastError(untouched);
    EXPECT_EQ(GetPropA(window, "conform.text property"), nullptr);
    EXPECT_EQ(RemovePropA(window, "conform.text property"), nullptr);
    EXPECT_EQ(GetLastError(), untouched);

    // A window takes its properties' atoms with it.
    HWND other = makewindow("conform.property class", "other");
    ASSERT_TRUE(SetPropA(other, "conform.on destroy", value(3)));
    EXPECT_NE(GlobalFindAtomA("conform.on destroy"), 0);
    ASSERT_TRUE(DestroyWindow(other));
    EXPECT_EQ(GlobalFindAtomA("conform.on destroy"), 0);
}

TEST_F(PlatformProperties, AnAtomNameHoldsItsOwnReferenceAndFindsThePropertyByText) {
    ATOM atom = GlobalAddAtomA("conform.atom property");
    ASSERT_TRUE(SetPropA(window, MAKEINTATOM(atom), value(4)));
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("conform.atom property"), atom); // the property's reference
    EXPECT_EQ(GetPropA(window, "CONFORM.ATOM PROPERTY"), value(4));
    EXPECT_EQ(GetPropA(window, MAKEINTATOM(atom)), value(4));
    EXPECT_EQ(RemovePropA(window, "conform.atom property"), value(4));
    EXPECT_EQ(GlobalFindAtomA("conform.atom property"), 0);

    // "#" and a number in a text name is a name like any other, not the integer atom.
    ASSERT_TRUE(SetPropA(window, "#77", value(5)));
    EXPECT_EQ(GetPropA(window, MAKEINTATOM(77)), nullptr);
    ASSERT_TRUE(SetPropA(window, MAKEINTATOM(77), value(6)));
    EXPECT_EQ(GetPropA(window, "#77"), value(5));
    EXPECT_EQ(GetPropA(window, MAKEINTATOM(77)), value(6));
    listing l = listed(window);
    EXPECT_EQ(l.names, (std::vector<std::string>{"#77", "#77"}));
    EXPECT_EQ(l.values, (std::vector<std::uintptr_t>{5, 6}));
}

TEST_F(PlatformProperties, TheEnumerationHandsEveryNameOverAsText) {
    ATOM atom = GlobalAddAtomA("conform.by atom");
    ASSERT_TRUE(SetPropA(window, "conform.by text", value(1)));
    ASSERT_TRUE(SetPropA(window, MAKEINTATOM(atom), value(2)));
    ASSERT_TRUE(SetPropA(window, MAKEINTATOM(5), value(3)));
    ASSERT_TRUE(SetPropA(window, "conform.caf\xe9", value(4)));
    ASSERT_TRUE(SetPropA(window, "CONFORM.CAF\xc9", value(5))); // the same property
    GlobalDeleteAtom(atom);
    int returned = 0;
    listing l = listed(window, 7, 0, &returned);
    EXPECT_EQ(l.names, (std::vector<std::string>{"conform.by text", "conform.by atom", "#5",
                                                 "conform.caf\xe9"}));
    EXPECT_EQ(l.astext, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(l.values, (std::vector<std::uintptr_t>{1, 2, 3, 5}));
    EXPECT_EQ(returned, 7); // the callback's last result

    l = listed(window, TRUE, 2, &returned);
    EXPECT_EQ(l.names.size(), 2u);
    EXPECT_EQ(returned, FALSE);
}

TEST_F(PlatformProperties, AWindowWithoutPropertiesOrAGoneWindowEnumeratesToMinusOne) {
    HWND gone = makewindow("conform.property class", "gone");
    ASSERT_TRUE(SetPropA(gone, "conform.p", value(1)));
    ASSERT_TRUE(DestroyWindow(gone));
    for (HWND w : {window, gone}) {
        int returned = 0;
        SetLastError(untouched);
        listing l = listed(w, TRUE, 0, &returned);
        EXPECT_EQ(returned, -1);
        EXPECT_TRUE(l.names.empty());
        EXPECT_EQ(GetLastError(), untouched);
    }
    ASSERT_TRUE(SetPropA(window, "conform.p", value(1)));
    RemovePropA(window, "conform.p");
    EXPECT_EQ(listed(window, TRUE, 0, nullptr).names.size(), 0u);
}

// A removed property leaves its place free; a new one takes the free place nearest the end,
// and goes to the end when there is none.
TEST_F(PlatformProperties, ANewPropertyTakesTheLastFreePlace) {
    struct step {
        std::vector<const char*> removed, added;
        std::vector<std::string> order;
    } steps[] = {
        {{}, {"p0", "p1", "p2", "p3", "p4", "p5"}, {"p0", "p1", "p2", "p3", "p4", "p5"}},
        {{"p3"}, {"p3"}, {"p0", "p1", "p2", "p3", "p4", "p5"}},
        {{"p4", "p2"}, {"n1"}, {"p0", "p1", "p3", "n1", "p5"}},
        {{}, {"n2", "n3"}, {"p0", "p1", "n2", "p3", "n1", "p5", "n3"}},
        {{"p0", "p5", "p1"},
         {"m1", "m2", "m3", "m4"},
         {"m3", "m2", "n2", "p3", "n1", "m1", "n3", "m4"}},
    };
    int n = 0;
    for (const step& s : steps) {
        for (const char* name : s.removed)
            EXPECT_NE(RemovePropA(window, name), nullptr) << name;
        for (const char* name : s.added)
            ASSERT_TRUE(SetPropA(window, name, value(1)));
        EXPECT_EQ(listed(window).names, s.order) << "step " << n++;
    }
}

TEST_F(PlatformProperties, FailureCodes) {
    SetLastError(untouched);
    EXPECT_EQ(GetPropA(window, "conform.never set"), nullptr);
    EXPECT_EQ(GetPropA(window, MAKEINTATOM(0xFFF0)), nullptr);
    EXPECT_EQ(GetLastError(), untouched);
    EXPECT_FALSE(SetPropA(window, MAKEINTATOM(0xFFF0), value(1))); // no such string atom
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(untouched);
    EXPECT_FALSE(SetPropA(window, std::string(256, 'n').c_str(), value(1)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(SetPropA(window, std::string(255, 'n').c_str(), value(2)));
    EXPECT_EQ(GetPropA(window, std::string(255, 'N').c_str()), value(2));
    RemovePropA(window, std::string(255, 'n').c_str());
}

} // namespace
