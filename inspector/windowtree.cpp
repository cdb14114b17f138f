// The window tree walk: every top-level window and, nested below it, every descendant that the
// child enumeration delivers, each as an indented block of its lines, properties and children.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "inspector/windowfacts.h"

namespace {

int indent(std::uint32_t level) {
    return static_cast<int>(grammar::indentwidth * level);
}

} // namespace

void listwindows() {
    listwindows(nullptr);
}

void listwindows(std::vector<walkedwindow>* walked, windowfactqueries* queries) {
    windowenumcontext top = {0, 0, nullptr, walked, queries};
    if (!EnumWindows(enumwindowproc, reinterpret_cast<LPARAM>(&top)))
        debugerror(grammar::enumwindowserror);
}

BOOL CALLBACK enumwindowproc(HWND window, LPARAM value) {
    windowenumcontext& level = *reinterpret_cast<windowenumcontext*>(value);
    std::uint32_t depth = level.depth;
    int width = indent(depth);
    unsigned long handle = handlevalue(window);

    // The nested calls append behind this entry: it is found again by its index.
    std::size_t entry = level.walked != nullptr ? level.walked->size() : 0;
    if (level.walked != nullptr)
        level.walked->push_back({window, level.parent, depth, 0, std::nullopt});
    if (level.count == 0 && depth > 0)
        debugprint(grammar::childrenheaderformat, indent(depth - 1), "", handlevalue(level.parent));

    DWORD processid = 0;
    DWORD threadid = GetWindowThreadProcessId(window, &processid);
    std::string title = windowtitle(window);
    debugprint(grammar::windowlineformat, width, "", level.count, handle,
               static_cast<unsigned long>(threadid), static_cast<unsigned long>(processid),
               title.c_str());

    std::optional<WINDOWINFO> record;
    std::string classtext = describewindow(window, processid, threadid, &record);
    if (level.walked != nullptr) {
        walkedwindow& listed = (*level.walked)[entry];
        listed.processid = processid;
        listed.record = record;
        if (level.queries != nullptr)
            level.queries->ask(listed);
    }
    debugprint(grammar::classlineformat, width, "", level.count, handle, classtext.c_str());

    std::string module = windowmodule(window);
    debugprint(grammar::modulelineformat, width, "", level.count, handle, module.c_str());

    // A window whose process is not known to be ours gets no value probed.
    propenumcontext properties = {depth + 1, 0, processid == GetCurrentProcessId()};
    if (EnumPropsExA(window, enumpropproc, reinterpret_cast<LPARAM>(&properties)) == -1)
        debugprint(grammar::nopropertiesformat, width, "");
    if (properties.count != 0)
        debugprint(grammar::blockcloseformat, width, "");

    // A window without children makes the enumeration return 0 with the last error as it
    // was; only a last error set by the call itself tells a failure.
    windowenumcontext children = {0, depth + 1, window, level.walked, level.queries};
    SetLastError(ERROR_SUCCESS);
    if (!EnumChildWindows(window, enumwindowproc, reinterpret_cast<LPARAM>(&children)) &&
        GetLastError() != ERROR_SUCCESS)
        debugerror(grammar::enumchilderror, width, "", handle);
    if (children.count != 0)
        debugprint(grammar::blockcloseformat, width, "");

    ++level.count;
    return TRUE;
}

BOOL CALLBACK enumpropproc(HWND window, LPSTR name, HANDLE value, ULONG_PTR context) {
    propenumcontext& properties = *reinterpret_cast<propenumcontext*>(context);
    std::uint32_t depth = properties.depth;
    if (properties.count == 0 && depth > 0)
        debugprint(grammar::propertiesheaderformat, indent(depth - 1), "", handlevalue(window));
    std::string valuetext = properties.ownprocess ? rendervalue(value) : renderforeignvalue(value);
    std::string nametext = rendername(name);
    debugprint(grammar::propertylineformat, indent(depth), "", properties.count, nametext.c_str(),
               valuetext.c_str());
    ++properties.count;
    return TRUE;
}
