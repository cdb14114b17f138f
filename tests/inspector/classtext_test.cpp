// The class text of a window whose class record names its class by an atom: every value up to
// 0xFFFF is an atom, never a text to read, whether or not the global table names it.
#include "inspector/inspector.h"
#include "support/desktop.h"
#include "text/text.h"

#ifndef _WIN32
#include "platform/posix/testhooks.h"

namespace {

class ClassText : public desktoptest {};

TEST_F(ClassText, ANameOfAtMost0xFFFFIsAnAtom) {
    ATOM named = GlobalAddAtomA("named class");
    struct {
        const char* classname;
        std::uintptr_t recordname;
        std::string text; // after the window's class atom
    } const cases[] = {
        {"atomclass0", 0xFFFF, ": ffff"},
        {"atomclass1", named, stringformat(": %04x: 'named class'", static_cast<unsigned>(named))},
        {"atomclass2", 0xC000, ": c000: 'Message'"},
        {"atomclass3", 1, ": 0001: '#1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classname);
        ATOM atom = registerclass(c.classname);
        HWND window = makewindow(c.classname, "t");
        posixchangerecord("GetClassInfoExA", MAKEINTATOM(atom), 0, [&c](void* record) {
            static_cast<WNDCLASSEXA*>(record)->lpszClassName =
                reinterpret_cast<LPCSTR>(c.recordname);
        });
        std::string result;
        recorded([&] { result = describewindow(window); });
        EXPECT_EQ(result, stringformat("%04x", static_cast<unsigned>(atom)) + c.text);
    }
}

} // namespace
#endif
