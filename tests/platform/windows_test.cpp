// The window calls of the platform, with the same expectations for the real USER32 (under
// Wine) and for the Linux layer: enumeration orders, the window record, ids, titles, module
// names, extra bytes and the failures of a window that no longer exists.
#include "support/desktop.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Makes windows of one test class, asks the platform about them and compares the answers with
// exact values. The fixture registers the class before each test; windows come from its create,
// from helpers of the base, or straight from CreateWindowExA where a test needs another thread or
// instance. Enumerations run through collect, which writes into a delivered record passed as the
// LPARAM. This value is planted as the last error before calls, both to prove that a failure sets
// its code and that other calls leave it alone.
constexpr DWORD untouched = 0xDEAD;

class PlatformWindows : public desktoptest {
  protected:
    void SetUp() override {
        desktoptest::SetUp();
        // Eight extra bytes for each window and six for the class; the index limits in the test of
        // the extra bytes follow from these two numbers.
        atom = registerclass("conform.window class", 8, 6);
    }

    // Lets a test choose style and place, with no extended style asked for. Only a window without
    // a parent is put in toplevels, since a child or an owned window goes when its parent or owner
    // is destroyed.
    HWND create(DWORD style, HWND parent, int x, int y, int width, int height,
                const char* title = "") {
        HWND window = CreateWindowExA(0, "conform.window class", title, style, x, y, width, height,
                                      parent, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        if (parent == nullptr)
            toplevels.push_back(window);
        return window;
    }

    ATOM atom = 0;
};

// The windows that an enumeration delivers, of those in `ours`, in their order.
struct delivered {
    // The filter is needed because EnumWindows also delivers windows that other programs have on
    // the desktop.
    std::vector<HWND> ours;
    std::vector<HWND> seen;
    // Negative means no stop; otherwise the number of own windows after which the callback returns
    // FALSE.
    int stopafter = -1;
};

// The window is added before the count is compared, so a limit of 2 stops on the second own
// window. Windows outside the list pass by without counting.
BOOL CALLBACK collect(HWND window, LPARAM value) {
    auto& d = *reinterpret_cast<delivered*>(value);
    if (std::find(d.ours.begin(), d.ours.end(), window) != d.ours.end())
        d.seen.push_back(window);
    return d.stopafter < 0 || static_cast<int>(d.seen.size()) < d.stopafter;
}

TEST_F(PlatformWindows, TopLevelWindowsComeNewestFirstAndChildrenInCreationOrder) {
    HWND older = create(WS_POPUP, nullptr, 0, 0, 10, 10);
    HWND newer = create(WS_POPUP, nullptr, 0, 0, 10, 10);
    // A parent without WS_CHILD owns a top-level window.
    HWND owned = create(WS_POPUP, older, 0, 0, 10, 10);
    HWND root = makewindow("conform.window class", "root");
    HWND c1 = makewindow("conform.window class", "c1", root);
    HWND c2 = makewindow("conform.window class", "c2", root);
    HWND g1 = makewindow("conform.window class", "g1", c1);
    HWND c3 = makewindow("conform.window class", "c3", root);

    // root and c1 are in the filter although they are not expected: if EnumWindows delivered
    // either, the comparison would fail.
    delivered top{{older, newer, owned, root, c1}, {}};
    SetLastError(untouched);
    EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&top)));
    // The owned popup was made last of the three, so it comes first.
    EXPECT_EQ(top.seen, (std::vector<HWND>{owned, newer, older}));

    delivered children{{older, newer, owned, root, c1, c2, g1, c3}, {}};
    EXPECT_TRUE(EnumChildWindows(root, collect, reinterpret_cast<LPARAM>(&children)));
    // Each child is followed at once by its own children, so g1 comes before c2 although it was
    // made after it.
    EXPECT_EQ(children.seen, (std::vector<HWND>{c1, g1, c2, c3}));
    // Being owned is not being a child: older owns a window but has none below it, so its
    // enumeration finds nothing and returns FALSE.
    delivered none{{owned}, {}};
    EXPECT_FALSE(EnumChildWindows(older, collect, reinterpret_cast<LPARAM>(&none)));
    EXPECT_TRUE(none.seen.empty());
    EXPECT_EQ(GetLastError(), untouched);

    EXPECT_EQ(GetParent(c1), root);
    EXPECT_EQ(GetParent(g1), c1);
    EXPECT_EQ(GetParent(owned), older); // a popup's owner
    EXPECT_EQ(GetParent(older), nullptr);

    // A callback that returns FALSE ends the enumeration, which then returns FALSE.
    delivered stopped{{c1, c2, g1, c3}, {}, 2};
    EXPECT_FALSE(EnumChildWindows(root, collect, reinterpret_cast<LPARAM>(&stopped)));
    // The stop reaches through the levels: after g1, below c1, the walk does not go on to c2.
    EXPECT_EQ(stopped.seen, (std::vector<HWND>{c1, g1}));
    // owned is newer than both but not in this filter, so it does not use up the limit of 1.
    delivered stoppedtop{{older, newer}, {}, 1};
    EXPECT_FALSE(EnumWindows(collect, reinterpret_cast<LPARAM>(&stoppedtop)));
    EXPECT_EQ(stoppedtop.seen, (std::vector<HWND>{newer}));
    EXPECT_EQ(GetLastError(), untouched);

    // Destroying an owner destroys what it owns; destroying a window, its children.
    EXPECT_TRUE(DestroyWindow(older));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_TRUE(DestroyWindow(c1));
    EXPECT_FALSE(IsWindow(g1));
    EXPECT_TRUE(IsWindow(c2));
}

TEST_F(PlatformWindows, ChildEnumerationOfALeafOrOfAGoneWindowReturnsZeroAndLeavesTheLastError) {
    HWND root = makewindow("conform.window class", "root");
    HWND leaf = makewindow("conform.window class", "leaf", root);
    HWND gone = makewindow("conform.window class", "gone");
    // Gives the destroyed window a child of its own, so that it is not merely another leaf.
    makewindow("conform.window class", "gone child", gone);
    ASSERT_TRUE(DestroyWindow(gone));
    for (HWND window : {leaf, gone}) {
        delivered d{{leaf, gone}, {}};
        SetLastError(untouched);
        EXPECT_FALSE(EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&d)));
        // As the last error stays, a caller cannot tell a leaf from a gone window by this call.
        EXPECT_EQ(GetLastError(), untouched);
        EXPECT_TRUE(d.seen.empty());
    }
}

TEST_F(PlatformWindows, EveryQueryOfAGoneWindowFailsWithAnInvalidHandle) {
    HWND gone = makewindow("conform.window class", "gone");
    ASSERT_TRUE(DestroyWindow(gone));
    char buffer[16];
    // An arbitrary start value that shows whether the failing call writes to its output.
    DWORD processid = 77;
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    struct {
        const char* call;
        std::function<bool()> failed;
    } cases[] = {
        {"IsWindow", [&] { return !IsWindow(gone); }},
        {"GetWindowInfo", [&] { return !GetWindowInfo(gone, &info); }},
        {"GetWindowThreadProcessId",
         [&] { return GetWindowThreadProcessId(gone, &processid) == 0 && processid == 77; }},
        {"GetWindowTextA",
         [&] {
             std::memset(buffer, 'Q', sizeof buffer);
             // The title call empties the buffer when it fails, while the module name call below
             // leaves it as it was; each case checks its own rule.
             return GetWindowTextA(gone, buffer, sizeof buffer) == 0 && buffer[0] == 0;
         }},
        {"GetWindowModuleFileNameA",
         [&] {
             std::memset(buffer, 'Q', sizeof buffer);
             return GetWindowModuleFileNameA(gone, buffer, sizeof buffer) == 0 && buffer[0] == 'Q';
         }},
        {"SetWindowTextA", [&] { return !SetWindowTextA(gone, "x"); }},
        {"GetParent", [&] { return GetParent(gone) == nullptr; }},
        {"GetWindowLongA", [&] { return GetWindowLongA(gone, 0) == 0; }},
        {"GetClassLongA", [&] { return GetClassLongA(gone, 0) == 0; }},
        {"SetPropA", [&] { return !SetPropA(gone, "conform.p", nullptr); }},
        {"GetPropA", [&] { return GetPropA(gone, "conform.p") == nullptr; }},
        {"RemovePropA", [&] { return RemovePropA(gone, "conform.p") == nullptr; }},
    };
    for (const auto& c : cases) {
        // Needed for each case, as the one before has left the very code that is expected.
        SetLastError(untouched);
        EXPECT_TRUE(c.failed()) << c.call;
        // For calls such as GetPropA a null result could also mean that there is no such property;
        // the code tells the two apart.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.call;
    }
}

// The unnamed namespace keeps this apart from functions of the same name in other test files.
std::vector<LONG> rectof(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(PlatformWindows, TheWindowRecordOfFramelessAndThinFramedWindows) {
    HWND plain = create(WS_POPUP, nullptr, 30, 40, 100, 50);
    HWND framed = create(WS_POPUP | WS_BORDER, nullptr, 5, 5, 50, 50);
    // The client area of framed starts at 6,6, inside its border of one pixel, so 7,8 becomes
    // 13,14 on the screen and the far corner 33,34.
    HWND child = create(WS_CHILD | WS_VISIBLE, framed, 7, 8, 20, 20);
    // A negative width is taken as 0, which leaves an empty rectangle at 5,5.
    HWND empty = create(WS_POPUP, nullptr, 5, 5, -3, 0);
    struct {
        HWND window;
        std::vector<LONG> area, client;
        DWORD style;
        UINT border;
    } cases[] = {
        {plain, {30, 40, 130, 90}, {30, 40, 130, 90}, WS_POPUP | WS_CLIPSIBLINGS, 0},
        {framed, {5, 5, 55, 55}, {6, 6, 54, 54}, WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 1},
        // A child's place is in its parent's client area.
        {child, {13, 14, 33, 34}, {13, 14, 33, 34}, WS_CHILD | WS_VISIBLE, 0},
        {empty, {5, 5, 5, 5}, {5, 5, 5, 5}, WS_POPUP | WS_CLIPSIBLINGS, 0},
    };
    for (const auto& c : cases) {
        WINDOWINFO info{};
        info.cbSize = sizeof info;
        SetLastError(untouched);
        ASSERT_TRUE(GetWindowInfo(c.window, &info));
        EXPECT_EQ(GetLastError(), untouched);
        EXPECT_EQ(rectof(info.rcWindow), c.area);
        EXPECT_EQ(rectof(info.rcClient), c.client);
        // The system adds WS_CLIPSIBLINGS to the top-level windows without being asked; the child
        // keeps just what it was given.
        EXPECT_EQ(info.dwStyle, c.style);
        EXPECT_EQ(info.dwExStyle, 0u);
        EXPECT_EQ(info.dwWindowStatus, 0u);
        EXPECT_EQ(info.cxWindowBorders, c.border);
        EXPECT_EQ(info.cyWindowBorders, c.border);
        EXPECT_EQ(info.atomWindowType, atom);
        EXPECT_EQ(info.wCreatorVersion, 0x0400);
        EXPECT_EQ(GetWindowLongA(c.window, GWL_STYLE), static_cast<LONG>(c.style));
    }
}

TEST_F(PlatformWindows, ACaptionedWindowHasItsClientAreaBelowTheCaptionInsideTheFrame) {
    // WS_OVERLAPPED is 0, so the second turn asks for no style bit at all and still gets a
    // caption.
    for (DWORD style : {DWORD(WS_OVERLAPPEDWINDOW), DWORD(WS_OVERLAPPED)}) {
        HWND window = create(style, nullptr, 10, 20, 300, 200);
        WINDOWINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetWindowInfo(window, &info));
        const RECT& w = info.rcWindow;
        const RECT& c = info.rcClient;
        EXPECT_EQ(rectof(w), (std::vector<LONG>{10, 20, 310, 220})) << style;
        // The thickness depends on the system, so it is measured on the left, and the right, the
        // bottom and the reported border are held against it.
        LONG frame = c.left - w.left;
        EXPECT_GT(frame, 0) << style;
        EXPECT_EQ(w.right - c.right, frame) << style;
        EXPECT_EQ(w.bottom - c.bottom, frame) << style;
        // At the top the caption comes on top of the frame, so the distance must be larger than on
        // the other sides.
        EXPECT_GT(c.top - w.top, frame) << style;
        EXPECT_EQ(info.cxWindowBorders, static_cast<UINT>(frame)) << style;
        // A top-level window that is no popup always has a caption.
        EXPECT_EQ(info.dwStyle, style | WS_CAPTION | WS_CLIPSIBLINGS) << style;
        // Added by the system, as create passes 0 for the extended style.
        EXPECT_EQ(info.dwExStyle, static_cast<DWORD>(WS_EX_WINDOWEDGE)) << style;
    }
}

TEST_F(PlatformWindows, TheWindowRecordIsAllThatIsWritten) {
    HWND window = makewindow("conform.window class", "w");
    SetWindowLongA(window, 0, 0x11223344);
    // The size in the record is not checked by the call: too small, exact (60) and too large all
    // succeed.
    for (DWORD size : {DWORD(0), DWORD(60), DWORD(68)}) {
        // Eight guard bytes follow the record. The largest size, 68, is the whole buffer, so a
        // call that wrote as much as cbSize says would stay in bounds and still be noticed.
        std::vector<unsigned char> buffer(sizeof(WINDOWINFO) + 8, 0xAB);
        std::memcpy(buffer.data(), &size, sizeof size);
        ASSERT_TRUE(GetWindowInfo(window, reinterpret_cast<PWINDOWINFO>(buffer.data())));
        DWORD cbsize;
        std::memcpy(&cbsize, buffer.data(), sizeof cbsize);
        // The size is left as the caller set it, not corrected to the true one.
        EXPECT_EQ(cbsize, size);
        for (std::size_t i = sizeof(WINDOWINFO); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xAB) << size << " " << i;
    }
}

TEST_F(PlatformWindows, ExtraBytesOfTheWindowAndTheClass) {
    HWND window = makewindow("conform.window class", "w");
    // Setting returns the value from before, and extra bytes start as zero.
    EXPECT_EQ(SetWindowLongA(window, 4, 0x01020304), 0);
    EXPECT_EQ(GetWindowLongA(window, 4), 0x01020304);
    EXPECT_EQ(SetWindowLongA(window, 4, 5), 0x01020304);
    // Index 2 fills bytes 2 to 5, the last four of the class; an index need not be a multiple of
    // four.
    EXPECT_EQ(SetClassLongA(window, 2, 0x55667788), 0u);
    EXPECT_EQ(GetClassLongA(window, 2), 0x55667788u);
    // A value takes four bytes, so of the window's eight, 4 is the last index that fits; 5 would
    // reach byte 8.
    for (int index : {5, 8, -1}) {
        SetLastError(untouched);
        EXPECT_EQ(GetWindowLongA(window, index), 0) << index;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << index;
    }
    // With six bytes the last index is 2; 3 would need byte 6, one past the end.
    for (int index : {3, 6}) {
        SetLastError(untouched);
        EXPECT_EQ(GetClassLongA(window, index), 0u) << index;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << index;
    }
}

TEST_F(PlatformWindows, AWindowCarriesTheIdsOfTheThreadThatMadeIt) {
    DWORD processid = 0;
    HWND here = makewindow("conform.window class", "here");
    EXPECT_EQ(GetWindowThreadProcessId(here, &processid), GetCurrentThreadId());
    EXPECT_EQ(processid, GetCurrentProcessId());
    // The process id is optional: null is accepted and the thread id still returned.
    EXPECT_EQ(GetWindowThreadProcessId(here, nullptr), GetCurrentThreadId());

    // A window of a second thread, asked about while that thread still runs.
    std::mutex lock;
    std::condition_variable changed;
    HWND there = nullptr;
    DWORD otherthread = 0;
    bool done = false;
    // The window must be made and destroyed on this thread, since DestroyWindow refuses windows of
    // another thread and a thread's windows go when it ends. So it waits here until the questions
    // are answered.
    std::thread maker([&] {
        HWND window = CreateWindowExA(0, "conform.window class", "there", WS_POPUP, 0, 0, 10, 10,
                                      nullptr, nullptr, nullptr, nullptr);
        std::unique_lock<std::mutex> hold(lock);
        // Handle and thread id are set under one lock, so whoever sees the handle sees the id as
        // well.
        there = window;
        otherthread = GetCurrentThreadId();
        changed.notify_all();
        // Waiting releases the lock, which lets the main thread go on; the condition covers a
        // notice that comes early.
        changed.wait(hold, [&] { return done; });
        hold.unlock();
        DestroyWindow(window);
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return there != nullptr; });
    }
    // Cleared so that the id checked next comes from this call and not from the one above.
    processid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(there, &processid), otherthread);
    EXPECT_NE(otherthread, GetCurrentThreadId());
    EXPECT_EQ(processid, GetCurrentProcessId());
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    // The flag is set under the lock before the notice, and join comes last because the thread
    // uses locals of this function.
    changed.notify_all();
    maker.join();
}

TEST_F(PlatformWindows, ATitleIsCutAndTerminatedToFitItsBuffer) {
    HWND window = makewindow("conform.window class", "one");
    char buffer[1024];
    // The fill shows where writing ended, since a byte that was not touched is still Q.
    std::memset(buffer, 'Q', sizeof buffer);
    SetLastError(untouched);
    // Room for two is one character and the terminator: "o", then 0, and the third byte stays Q.
    EXPECT_EQ(GetWindowTextA(window, buffer, 2), 1);
    EXPECT_EQ(std::string(buffer, 3), std::string("o\0Q", 3));
    std::memset(buffer, 'Q', sizeof buffer);
    // With no room at all, not even a terminator is written.
    EXPECT_EQ(GetWindowTextA(window, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'Q');
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "one");
    // A cut title counts as success, so the last error gives no hint that something was lost.
    EXPECT_EQ(GetLastError(), untouched);
    ASSERT_TRUE(SetWindowTextA(window, ""));
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    ASSERT_TRUE(SetWindowTextA(window, std::string(2000, 't').c_str()));
    // Of 2000 characters 1023 fit, and the last of the 1024 bytes is the terminator.
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 1023);
    EXPECT_EQ(std::strlen(buffer), 1023u);
}

// A module file name that does not fit is cut to the whole buffer without a terminator.
TEST_F(PlatformWindows, AModuleNameThatDoesNotFitIsLeftUnterminated) {
    HWND window = makewindow("conform.window class", "w");
    char full[1024];
    std::memset(full, 'Q', sizeof full);
    SetLastError(untouched);
    UINT length = GetWindowModuleFileNameA(window, full, sizeof full);
    // Makes sure that the sizes 1 and 5 below really cut the name.
    ASSERT_GT(length, 5u);
    // Success resets the last error here, unlike GetWindowTextA, which leaves it alone.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(std::strlen(full), length);
    // length itself is among the sizes: the characters fit but the terminator does not, so it
    // counts as cut.
    for (UINT size : {UINT(1), UINT(5), length}) {
        char buffer[1024];
        std::memset(buffer, 'Q', sizeof buffer);
        SetLastError(untouched);
        // The return value equals the size and looks like a plain length; only the last error
        // tells that the name was cut.
        EXPECT_EQ(GetWindowModuleFileNameA(window, buffer, size), size);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // Both strings are built with an explicit length, because the cut buffer has no terminator
        // to stop at.
        EXPECT_EQ(std::string(buffer, size), std::string(full, size));
        EXPECT_EQ(buffer[size], 'Q') << size;
    }
    char buffer[1024];
    SetLastError(untouched);
    EXPECT_EQ(GetWindowModuleFileNameA(window, buffer, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // One byte more than the name is the smallest room that succeeds.
    EXPECT_EQ(GetWindowModuleFileNameA(window, buffer, length + 1), length);
    EXPECT_STREQ(buffer, full);

    // The module is the window's instance; one that is not loaded has no name.
    HWND foreign =
        CreateWindowExA(0, "conform.window class", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                        reinterpret_cast<HINSTANCE>(std::uintptr_t(0x12340000)), nullptr);
    ASSERT_NE(foreign, nullptr);
    // Registered by hand, as this window was not made through create.
    toplevels.push_back(foreign);
    SetLastError(untouched);
    EXPECT_EQ(GetWindowModuleFileNameA(foreign, buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(PlatformWindows, WindowsOfTheSystemClasses) {
    ATOM button = 0;
    HWND window = makecontrol("button", "press", button); // any spelling of the name
    ASSERT_NE(window, nullptr);
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetWindowInfo(window, &info));
    EXPECT_EQ(info.atomWindowType, button);
    char title[16];
    // The five characters of "press", without the terminator.
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 5);
    EXPECT_STREQ(title, "press");
    char module[1024];
    // Only that there is a name is checked, not which path it is.
    EXPECT_GT(GetWindowModuleFileNameA(window, module, sizeof module), 0u);
}

} // namespace
