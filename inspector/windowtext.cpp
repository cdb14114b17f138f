// The title and module texts of a window's lines.
#include "inspector/inspector.h"
#include "text/text.h"

namespace {

constexpr int textbuffersize = 1024;

} // namespace

std::string windowtitle(HWND window) {
    char title[textbuffersize] = {};
    if (GetWindowTextA(window, title, textbuffersize) == 0)
        return "-";
    title[textbuffersize - 1] = 0;
    return stringformat("'%s'", title);
}

std::string windowmodule(HWND window) {
    char module[textbuffersize] = {};
    if (GetWindowModuleFileNameA(window, module, textbuffersize) == 0)
        return "-nomoduleinfo-";
    // A name that fills the buffer may come back without its terminator.
    module[textbuffersize - 1] = 0;
    return stringformat("'%s'", module);
}
