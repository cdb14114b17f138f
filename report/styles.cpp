// Window styles by name. A combined name stands for all of its bits when all are set; the
// bits 0x00020000 and 0x00010000 are WS_GROUP and WS_TABSTOP on a child window and the
// minimize and maximize boxes on any other.
#include "report/report.h"

namespace deskreport {

namespace {

struct named {
    std::uint32_t bits;
    const char* name;
};

// Names each entry whose bits are all still unnamed in `left`, and takes those bits out.
template <std::size_t count>
void addnames(std::vector<std::string>& out, std::uint32_t& left, const named (&table)[count]) {
    for (const named& n : table) {
        if ((left & n.bits) == n.bits) {
            out.emplace_back(n.name);
            left &= ~n.bits;
        }
    }
}

const std::uint32_t wschild = 0x40000000;

const named combinedstyles[] = {
    {0x00cf0000, "WS_OVERLAPPEDWINDOW"},
    {0x80880000, "WS_POPUPWINDOW"},
    {0x00c00000, "WS_CAPTION"},
};

const named singlestyles[] = {
    {0x80000000, "WS_POPUP"},        {0x40000000, "WS_CHILD"},      {0x20000000, "WS_MINIMIZE"},
    {0x10000000, "WS_VISIBLE"},      {0x08000000, "WS_DISABLED"},   {0x04000000, "WS_CLIPSIBLINGS"},
    {0x02000000, "WS_CLIPCHILDREN"}, {0x01000000, "WS_MAXIMIZE"},   {0x00800000, "WS_BORDER"},
    {0x00400000, "WS_DLGFRAME"},     {0x00200000, "WS_VSCROLL"},    {0x00100000, "WS_HSCROLL"},
    {0x00080000, "WS_SYSMENU"},      {0x00040000, "WS_THICKFRAME"},
};

const named exstyles[] = {
    {0x00000300, "WS_EX_OVERLAPPEDWINDOW"},
    {0x00000188, "WS_EX_PALETTEWINDOW"},
    {0x00000001, "WS_EX_DLGMODALFRAME"},
    {0x00000004, "WS_EX_NOPARENTNOTIFY"},
    {0x00000008, "WS_EX_TOPMOST"},
    {0x00000010, "WS_EX_ACCEPTFILES"},
    {0x00000020, "WS_EX_TRANSPARENT"},
    {0x00000040, "WS_EX_MDICHILD"},
    {0x00000080, "WS_EX_TOOLWINDOW"},
    {0x00000100, "WS_EX_WINDOWEDGE"},
    {0x00000200, "WS_EX_CLIENTEDGE"},
    {0x00000400, "WS_EX_CONTEXTHELP"},
    {0x00001000, "WS_EX_RIGHT"},
    {0x00002000, "WS_EX_RTLREADING"},
    {0x00004000, "WS_EX_LEFTSCROLLBAR"},
    {0x00010000, "WS_EX_CONTROLPARENT"},
    {0x00020000, "WS_EX_STATICEDGE"},
    {0x00040000, "WS_EX_APPWINDOW"},
    {0x00080000, "WS_EX_LAYERED"},
    {0x00100000, "WS_EX_NOINHERITLAYOUT"},
    {0x00200000, "WS_EX_NOREDIRECTIONBITMAP"},
    {0x00400000, "WS_EX_LAYOUTRTL"},
    {0x02000000, "WS_EX_COMPOSITED"},
    {0x08000000, "WS_EX_NOACTIVATE"},
};

} // namespace

std::vector<std::string> stylenames(std::uint32_t style) {
    std::vector<std::string> out;
    std::uint32_t left = style;
    addnames(out, left, combinedstyles);
    addnames(out, left, singlestyles);
    bool child = (style & wschild) != 0;
    if (left & 0x00020000)
        out.emplace_back(child ? "WS_GROUP" : "WS_MINIMIZEBOX");
    if (left & 0x00010000)
        out.emplace_back(child ? "WS_TABSTOP" : "WS_MAXIMIZEBOX");
    return out;
}

std::vector<std::string> exstylenames(std::uint32_t exstyle) {
    std::vector<std::string> out;
    addnames(out, exstyle, exstyles);
    return out;
}

} // namespace deskreport
