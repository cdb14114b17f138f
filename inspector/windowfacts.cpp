// The facts of the windows section asked of the system, and the thread that asks them beside
// the walk.
#include "inspector/windowfacts.h"

#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "text/text.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

// A title's room beyond the length asked first, for a title that grows in between.
constexpr int titleslack = 64;
// Class names have at most 256 characters.
constexpr int classbuffersize = 257;

std::string recttext(const RECT& r) {
    return stringformat(grammar::rectformat, static_cast<long>(r.left), static_cast<long>(r.top),
                        static_cast<long>(r.right), static_cast<long>(r.bottom));
}

std::string normaltext(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return std::string(grammar::failedvalue);
    return recttext(placement.rcNormalPosition);
}

// The text that a wide text call copied, `length` its result, at most its buffer's room.
std::string quotedresult(const wchar_t* buffer, int length, int room) {
    std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length < room ? length : room - 1);
    return quotewide(buffer, n);
}

std::string classnametext(HWND window) {
    wchar_t classname[classbuffersize] = {};
    int length = GetClassNameW(window, classname, classbuffersize);
    return length > 0 ? quotedresult(classname, length, classbuffersize)
                      : std::string(grammar::failedvalue);
}

std::string windowclasstext(const walkedwindow& w, classnames& known) {
    // Our own process's classes keep the spelling they were registered with; they are asked.
    if (!w.record || w.record->atomWindowType == 0 || w.processid == GetCurrentProcessId())
        return classnametext(w.window);
    auto [at, added] = known.try_emplace({w.processid, w.record->atomWindowType});
    if (added)
        at->second = classnametext(w.window);
    return at->second;
}

// The whole title, up to the grammar's limit; `cut` tells whether it was longer.
std::string titletext(HWND window, bool& cut) {
    int length = GetWindowTextLengthW(window);
    int room = std::min(std::max(length, 0) + titleslack, grammar::titlelimit) + 1;
    std::vector<wchar_t> title;
    int copied = 0;
    // A title that filled the room may have grown since its length was asked: ask again with
    // more room, until it fits or the limit is reached.
    for (;;) {
        title.assign(static_cast<std::size_t>(room), 0);
        copied = GetWindowTextW(window, title.data(), room);
        if (copied < room - 1 || room > grammar::titlelimit)
            break;
        room = std::min(room * 2, grammar::titlelimit + 1);
    }
    cut = length > grammar::titlelimit ||
          (copied >= grammar::titlelimit && GetWindowTextLengthW(window) > grammar::titlelimit);
    return quotedresult(title.data(), copied, room);
}

} // namespace

windowfacts askwindowfacts(const walkedwindow& w, classnames& known) {
    windowfacts facts;
    facts.owner = GetWindow(w.window, GW_OWNER);
    facts.normal = normaltext(w.window);
    facts.classtext = windowclasstext(w, known);
    facts.title = titletext(w.window, facts.titlecut);
    if (!w.record || (w.listedunder == nullptr && (w.record->dwStyle & WS_VISIBLE) != 0))
        facts.visible = IsWindowVisible(w.window) ? 1 : 0;
    // Destroyed before or while its facts were asked: the calls' answers are no window's.
    facts.gone = !IsWindow(w.window);
    return facts;
}

windowfactqueries::windowfactqueries() : ownprocess(GetCurrentProcessId()) {
    try {
        worker = std::thread(&windowfactqueries::run, this);
    } catch (const std::system_error&) {
        // No thread: the section asks every window itself.
    }
}

windowfactqueries::~windowfactqueries() {
    finish();
}

void windowfactqueries::ask(const walkedwindow& w) {
    if (!worker.joinable() || w.processid == 0 || w.processid == ownprocess)
        return;
    {
        std::lock_guard<std::mutex> hold(lock);
        pending.push_back(w);
    }
    handed.notify_one();
}

const std::unordered_map<HWND, windowfacts>& windowfactqueries::finish() {
    if (worker.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock);
            closed = true;
        }
        handed.notify_one();
        worker.join();
    }
    return answers;
}

void windowfactqueries::run() {
    std::vector<walkedwindow> taken;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            handed.wait(hold, [this] { return closed || !pending.empty(); });
            if (pending.empty())
                return;
            taken.clear();
            taken.swap(pending);
        }
        // A window listed again deeper in the tree has the same facts.
        for (const walkedwindow& w : taken)
            if (answers.find(w.window) == answers.end())
                answers.emplace(w.window, askwindowfacts(w, known));
    }
}
