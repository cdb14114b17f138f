// The ids of a window in the report: the creating thread's and the process's. On the main
// thread the two can be equal, so the window is made on a thread of its own. Linux only: on
// Win32 a window ends with the thread that made it.
#ifndef _WIN32

#include "inspector/inspector.h"
#include "support/desktop.h"
#include "text/text.h"

#include <thread>

namespace {

class ThreadIds : public desktoptest {};

TEST_F(ThreadIds, WindowLineAndIdsLineNameTheCreatingThread) {
    registerclass("threadclass");
    HWND window = nullptr;
    DWORD thread = 0;
    std::thread([&] {
        thread = GetCurrentThreadId();
        window = makewindow("threadclass", "made elsewhere");
    }).join();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(thread, GetCurrentProcessId());
    const std::string tid = stringformat("%08lx", static_cast<unsigned long>(thread));
    const std::string pid =
        stringformat("%08lx", static_cast<unsigned long>(GetCurrentProcessId()));

    const std::vector<std::string> lines = splitlines(recorded([this] { walkroots(); }));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "win00  wnd" + hexof(window) + " : tid=" + tid + " pid=" + pid + " 'made elsewhere'");
    EXPECT_EQ(lines[1], "hw=" + hexof(window) + ": pid=" + pid + " tid=" + tid);
}

} // namespace

#endif
