// The title and module texts of a window's lines.
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "text/text.h"

namespace {

constexpr int textbuffersize = 1024;

} // namespace

std::string windowtitle(HWND window) {
    char title[textbuffersize] = {};
    if (GetWindowTextA(window, title, textbuffersize) == 0)
        return std::string(grammar::notitle);
    title[textbuffersize - 1] = 0;
    return stringformat(grammar::quotedformat, title);
}

std::string windowmodule(HWND window) {
    char module[textbuffersize] = {};
    if (GetWindowModuleFileNameA(window, module, textbuffersize) == 0)
        return std::string(grammar::nomoduleinfo);
    // A name that fills the buffer may come back without its terminator.
    module[textbuffersize - 1] = 0;
    return stringformat(grammar::quotedformat, module);
}
