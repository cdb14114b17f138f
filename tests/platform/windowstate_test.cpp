// Window relations and show state, with the same expectations for the real USER32 (under Wine)
// and for the Linux layer: owners, Z-order neighbours, visibility through the ancestors,
// minimized, maximized and disabled windows and their placement, wide titles and class names.
#include "support/desktop.h"
#include "support/monitors.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD untouched = 0xDEAD;
const char windowclass[] = "conform.state class";

std::vector<LONG> rectof(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

class PlatformWindowState : public desktoptest {
  protected:
    void SetUp() override {
        desktoptest::SetUp();
        registerclass(windowclass);
    }

    // A window of the test's class with a parent (or owner), destroyed after the test.
    HWND create(DWORD style, HWND parent, int x, int y, int width, int height) {
        HWND window = CreateWindowExA(0, windowclass, "", style, x, y, width, height, parent,
                                      nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        if ((style & WS_CHILD) == 0)
            toplevels.insert(toplevels.begin(), window);
        return window;
    }

    RECT windowrect(HWND window) {
        WINDOWINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetWindowInfo(window, &info));
        return info.rcWindow;
    }

    WINDOWPLACEMENT placement(HWND window) {
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        EXPECT_TRUE(GetWindowPlacement(window, &p));
        return p;
    }
};

TEST_F(PlatformWindowState, AWindowMadeWithAParentButNoChildStyleIsOwnedByItsTopLevelWindow) {
    HWND owner = create(WS_OVERLAPPEDWINDOW, nullptr, 200, 150, 300, 200);
    HWND inner = create(WS_CHILD, owner, 10, 10, 50, 50);
    HWND popup = create(WS_POPUP, inner, 400, 300, 120, 80);
    HWND overlapped = create(WS_OVERLAPPEDWINDOW, owner, 500, 350, 220, 160);
    struct {
        const char* what;
        HWND window;
        HWND owner;
        HWND parent;
        std::vector<LONG> rect;
    } cases[] = {
        // The owner is the top-level window of the window given, not the child itself.
        {"popup", popup, owner, owner, {400, 300, 520, 380}},
        // An owned window that is no popup has no parent.
        {"overlapped", overlapped, owner, nullptr, {500, 350, 720, 510}},
        {"owner", owner, nullptr, nullptr, {200, 150, 500, 350}},
        // A child has a parent and no owner.
        {"child", inner, nullptr, owner, {}},
    };
    for (const auto& c : cases) {
        SetLastError(untouched);
        EXPECT_EQ(GetWindow(c.window, GW_OWNER), c.owner) << c.what;
        EXPECT_EQ(GetLastError(), untouched) << c.what;
        EXPECT_EQ(GetParent(c.window), c.parent) << c.what;
        // An owned window lies where it was placed on the screen, not relative to its owner.
        if (!c.rect.empty()) {
            EXPECT_EQ(rectof(windowrect(c.window)), c.rect) << c.what;
        }
    }
    // Destroying the owner destroys what it owns.
    ASSERT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(overlapped));
}

TEST_F(PlatformWindowState, ChildrenAreNeighboursInCreationOrder) {
    HWND root = makewindow(windowclass, "root");
    HWND c1 = makewindow(windowclass, "c1", root);
    HWND c2 = makewindow(windowclass, "c2", root);
    HWND c3 = makewindow(windowclass, "c3", root);
    struct {
        HWND window;
        UINT command;
        HWND want;
    } cases[] = {
        {root, GW_CHILD, c1},       {c1, GW_CHILD, nullptr},    {c1, GW_HWNDNEXT, c2},
        {c2, GW_HWNDNEXT, c3},      {c3, GW_HWNDNEXT, nullptr}, {c3, GW_HWNDPREV, c2},
        {c1, GW_HWNDPREV, nullptr}, {c2, GW_HWNDFIRST, c1},     {c2, GW_HWNDLAST, c3},
    };
    for (const auto& c : cases) {
        SetLastError(untouched);
        EXPECT_EQ(GetWindow(c.window, c.command), c.want) << c.command;
        EXPECT_EQ(GetLastError(), untouched) << c.command;
    }
}

TEST_F(PlatformWindowState, AWindowIsVisibleOnlyWhenItAndEveryAncestorAre) {
    HWND hidden = create(WS_POPUP, nullptr, 20, 20, 200, 200);
    HWND child = create(WS_CHILD | WS_VISIBLE, hidden, 5, 5, 50, 50);
    HWND grandchild = create(WS_CHILD | WS_VISIBLE, child, 5, 5, 20, 20);
    HWND hiddenchild = create(WS_CHILD, hidden, 60, 5, 50, 50);
    // Owners do not count: an owned window of a hidden owner shows.
    HWND owned = create(WS_POPUP | WS_VISIBLE, hidden, 300, 20, 50, 50);
    EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, 0);
    for (HWND window : {hidden, child, grandchild, hiddenchild})
        EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowVisible(owned));

    EXPECT_FALSE(ShowWindow(hidden, SW_SHOWNA)); // it was hidden
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowVisible(grandchild));
    EXPECT_FALSE(IsWindowVisible(hiddenchild));

    EXPECT_TRUE(ShowWindow(child, SW_HIDE)); // it was visible
    EXPECT_FALSE(IsWindowVisible(grandchild));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
}

TEST_F(PlatformWindowState, AMinimizedWindowKeepsItsRestoredPlace) {
    HWND window = create(WS_OVERLAPPEDWINDOW, nullptr, 100, 120, 300, 200);
    const std::vector<LONG> normal = {100, 120, 400, 320};
    EXPECT_EQ(placement(window).showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(rectof(placement(window).rcNormalPosition), normal);

    EXPECT_FALSE(ShowWindow(window, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_TRUE(IsWindowVisible(window)); // minimizing shows the window
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE, 0);
    // Minimized top-level windows are put out of sight.
    // Minimized top-level windows are put out of sight, at the minimized size and without a
    // client area.
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetWindowInfo(window, &info));
    EXPECT_EQ(rectof(info.rcWindow), (std::vector<LONG>{-32000, -32000, -31840, -31976}));
    EXPECT_EQ(rectof(info.rcClient), (std::vector<LONG>{-32000, -32000, -32000, -32000}));
    WINDOWPLACEMENT p = placement(window);
    EXPECT_EQ(p.length, sizeof p);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(rectof(p.rcNormalPosition), normal);
    EXPECT_EQ(p.ptMinPosition.x, -32000);
    EXPECT_EQ(p.ptMinPosition.y, -32000);
    EXPECT_EQ(p.flags, 0u);

    EXPECT_TRUE(ShowWindow(window, SW_RESTORE));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(rectof(windowrect(window)), normal);
    p = placement(window);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // The place where it was minimized stays.
    EXPECT_EQ(p.ptMinPosition.x, -32000);
}

TEST_F(PlatformWindowState, AMaximizedWindowCoversTheWorkAreaAndRestoresToItsPlace) {
    HWND window = create(WS_OVERLAPPEDWINDOW, nullptr, 100, 120, 300, 200);
    const std::vector<LONG> normal = {100, 120, 400, 320};
    MONITORINFO monitor = primarymonitorinfo();
    ASSERT_NE(monitor.cbSize, 0u);

    EXPECT_FALSE(ShowWindow(window, SW_MAXIMIZE));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE, 0);
    // The frame lies outside the work area, the client area fills the rest of it.
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetWindowInfo(window, &info));
    RECT area = info.rcWindow;
    const RECT& work = monitor.rcWork;
    LONG frame = static_cast<LONG>(info.cxWindowBorders);
    EXPECT_GT(frame, 0);
    EXPECT_EQ(rectof(area), (std::vector<LONG>{work.left - frame, work.top - frame,
                                               work.right + frame, work.bottom + frame}));
    EXPECT_EQ(info.rcClient.left, work.left);
    EXPECT_EQ(info.rcClient.right, work.right);
    EXPECT_EQ(info.rcClient.bottom, work.bottom);
    EXPECT_GT(info.rcClient.top, work.top); // below the caption
    // A window maximized to the work area has no maximized position of its own.
    EXPECT_EQ(placement(window).ptMaxPosition.x, -1);
    EXPECT_EQ(placement(window).ptMaxPosition.y, -1);
    EXPECT_EQ(placement(window).showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(rectof(placement(window).rcNormalPosition), normal);

    // Minimized from maximized, a window restores to maximized, then to its place.
    EXPECT_TRUE(ShowWindow(window, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(IsZoomed(window));
    WINDOWPLACEMENT p = placement(window);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_NE(p.flags & WPF_RESTORETOMAXIMIZED, 0u);
    EXPECT_EQ(rectof(p.rcNormalPosition), normal);
    EXPECT_TRUE(ShowWindow(window, SW_RESTORE));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(rectof(windowrect(window)), rectof(area));
    EXPECT_TRUE(ShowWindow(window, SW_RESTORE));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(rectof(windowrect(window)), normal);
}

TEST_F(PlatformWindowState, AChildIsMinimizedAndMaximizedInsideItsParent) {
    HWND parent = create(WS_POPUP, nullptr, 100, 100, 300, 200);
    HWND child = create(WS_CHILD | WS_OVERLAPPEDWINDOW, parent, 10, 10, 150, 100);
    const std::vector<LONG> normal = {10, 10, 160, 110}; // in the parent's client area
    ShowWindow(child, SW_MINIMIZE);
    // At the bottom left of the parent's client area.
    EXPECT_EQ(rectof(windowrect(child)), (std::vector<LONG>{100, 276, 260, 300}));
    WINDOWPLACEMENT p = placement(child);
    EXPECT_EQ(p.ptMinPosition.x, 0);
    EXPECT_EQ(p.ptMinPosition.y, 176);
    EXPECT_EQ(rectof(p.rcNormalPosition), normal);

    // The parent's client area with the frame outside it.
    ShowWindow(child, SW_MAXIMIZE);
    EXPECT_EQ(rectof(windowrect(child)), (std::vector<LONG>{96, 96, 404, 304}));
    p = placement(child);
    EXPECT_EQ(p.ptMaxPosition.x, -4);
    EXPECT_EQ(p.ptMaxPosition.y, -4);
    EXPECT_EQ(rectof(p.rcNormalPosition), normal);
}

TEST_F(PlatformWindowState, UnknownCommandsAndRelationsChangeAndGiveNothing) {
    HWND window = create(WS_OVERLAPPEDWINDOW, nullptr, 10, 10, 200, 100);
    SetLastError(untouched);
    EXPECT_FALSE(ShowWindow(window, 42));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, 42), nullptr);
    EXPECT_EQ(GetLastError(), untouched);
    // The placement's length is written, whatever the caller put there.
    WINDOWPLACEMENT p{};
    EXPECT_TRUE(GetWindowPlacement(window, &p));
    EXPECT_EQ(p.length, sizeof p);
    EXPECT_EQ(GetLastError(), untouched);
}

TEST_F(PlatformWindowState, AWindowMadeMinimizedIsMinimizedFromTheStart) {
    HWND window = create(WS_OVERLAPPEDWINDOW | WS_MINIMIZE, nullptr, 60, 70, 200, 100);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(rectof(placement(window).rcNormalPosition), (std::vector<LONG>{60, 70, 260, 170}));
}

TEST_F(PlatformWindowState, EnablingTellsWhetherTheWindowWasDisabled) {
    HWND window = create(WS_POPUP, nullptr, 0, 0, 50, 50);
    HWND child = create(WS_CHILD, window, 0, 0, 10, 10);
    HWND disabled = create(WS_POPUP | WS_DISABLED, nullptr, 0, 0, 50, 50);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(IsWindowEnabled(disabled));
    EXPECT_FALSE(EnableWindow(window, FALSE));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_DISABLED, 0);
    // A child of a disabled window is not disabled itself.
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(window, FALSE));
    EXPECT_TRUE(EnableWindow(window, TRUE));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(EnableWindow(window, TRUE));
}

TEST_F(PlatformWindowState, AWideTitleReadsBackExactlyAndAsTheAnsiCodePageHasIt) {
    HWND window = makewindow(windowclass, "");
    const wchar_t title[] = L"snow \u2603 \u0416 \u00e9";
    ASSERT_TRUE(SetWindowTextW(window, title));
    wchar_t buffer[64];
    std::memset(buffer, 0x55, sizeof buffer);
    SetLastError(untouched);
    EXPECT_EQ(GetWindowTextW(window, buffer, 64), 10);
    EXPECT_EQ(std::wstring(buffer), title);
    EXPECT_EQ(GetWindowTextLengthW(window), 10);
    EXPECT_EQ(GetLastError(), untouched);
    // Cut to the buffer, with its terminator.
    EXPECT_EQ(GetWindowTextW(window, buffer, 7), 6);
    EXPECT_EQ(std::wstring(buffer), L"snow \u2603");
    char narrow[64];
    EXPECT_EQ(GetWindowTextA(window, narrow, sizeof narrow), 10);
    EXPECT_STREQ(narrow, "snow ? ? \xe9");

    // An ANSI title reads back wide through code page 1252.
    ASSERT_TRUE(SetWindowTextA(window, "\x80 \xe9"));
    EXPECT_EQ(GetWindowTextW(window, buffer, 64), 3);
    EXPECT_EQ(std::wstring(buffer), L"\u20ac \u00e9");
}

// The length of a title of any size, as a whole title is asked with it; 0 for none, and for a
// window that is gone, with the error of its handle.
TEST_F(PlatformWindowState, TheTitleLengthIsTheWholeTitles) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{1023}, std::size_t{2000},
                               std::size_t{32767}, std::size_t{40000}}) {
        HWND window = makewindow(windowclass, "");
        std::wstring title(length, L'\u2603');
        ASSERT_TRUE(SetWindowTextW(window, title.c_str()));
        EXPECT_EQ(GetWindowTextLengthW(window), static_cast<int>(length)) << length;
        std::vector<wchar_t> buffer(length + 1, 0x55);
        EXPECT_EQ(GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size())),
                  static_cast<int>(length))
            << length;
        EXPECT_EQ(std::wstring(buffer.data()), title) << length;
    }
    HWND gone = makewindow(windowclass, "gone");
    ASSERT_TRUE(DestroyWindow(gone));
    SetLastError(untouched);
    EXPECT_EQ(GetWindowTextLengthW(gone), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(IsWindow(gone));
}

TEST_F(PlatformWindowState, TheClassNameIsTheRegisteredOneCutToItsBuffer) {
    HWND window = makewindow(windowclass, "");
    ATOM button = 0;
    HWND control = makecontrol("button", "press", button);
    wchar_t wide[64];
    char narrow[64];
    EXPECT_EQ(GetClassNameW(window, wide, 64), static_cast<int>(std::strlen(windowclass)));
    EXPECT_EQ(std::wstring(wide), L"conform.state class");
    EXPECT_EQ(GetClassNameA(window, narrow, sizeof narrow),
              static_cast<int>(std::strlen(windowclass)));
    EXPECT_STREQ(narrow, windowclass);
    // A system class keeps the spelling of its registration, whatever spelling made the window.
    EXPECT_EQ(GetClassNameW(control, wide, 64), 6);
    EXPECT_EQ(std::wstring(wide), L"Button");

    SetLastError(untouched);
    EXPECT_EQ(GetClassNameW(window, wide, 5), 4);
    EXPECT_EQ(std::wstring(wide), L"conf");
    EXPECT_EQ(GetClassNameA(window, narrow, 5), 4);
    EXPECT_STREQ(narrow, "conf");
    EXPECT_EQ(GetLastError(), untouched);
    std::memset(narrow, 'Q', sizeof narrow);
    EXPECT_EQ(GetClassNameA(window, narrow, 1), 0);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_EQ(GetClassNameW(window, wide, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(PlatformWindowState, EveryCallOnAGoneWindowFailsWithAnInvalidHandle) {
    HWND gone = makewindow(windowclass, "gone");
    ASSERT_TRUE(DestroyWindow(gone));
    wchar_t wide[16];
    char narrow[16];
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    struct {
        const char* call;
        std::function<bool()> failed;
    } cases[] = {
        {"GetWindow", [&] { return GetWindow(gone, GW_OWNER) == nullptr; }},
        {"IsWindowVisible", [&] { return !IsWindowVisible(gone); }},
        {"IsIconic", [&] { return !IsIconic(gone); }},
        {"IsZoomed", [&] { return !IsZoomed(gone); }},
        {"IsWindowEnabled", [&] { return !IsWindowEnabled(gone); }},
        {"EnableWindow", [&] { return !EnableWindow(gone, TRUE); }},
        {"ShowWindow", [&] { return !ShowWindow(gone, SW_SHOW); }},
        {"GetWindowPlacement", [&] { return !GetWindowPlacement(gone, &p); }},
        {"GetWindowTextW", [&] { return GetWindowTextW(gone, wide, 16) == 0 && wide[0] == 0; }},
        {"SetWindowTextW", [&] { return !SetWindowTextW(gone, L"x"); }},
    };
    for (const auto& c : cases) {
        SetLastError(untouched);
        EXPECT_TRUE(c.failed()) << c.call;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.call;
    }
    // The class name calls call a gone window a bad parameter.
    SetLastError(untouched);
    EXPECT_EQ(GetClassNameW(gone, wide, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(untouched);
    EXPECT_EQ(GetClassNameA(gone, narrow, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
