// The facts of the windows section that are asked of the system window by window, and a thread
// that asks them of the windows of other processes while the walk goes on. Under Wine each such
// call is a round trip to the server; asked beside the walk's own calls, they cost the report
// little more than the walk. Internal: not installed.
#pragma once

#include "inspector/inspector.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// What the windows section asks of one window: its owner, and as they go on its line, its
// restored rectangle, class name and Unicode title; IsWindowVisible's answer where the record
// cannot give it: for a shown top-level window, or one without a window record; and whether it
// still exists once they are asked.
struct windowfacts {
    HWND owner = nullptr;
    std::string normal;
    std::string classtext;
    std::string title;
    // The title was longer than the grammar's limit and is cut there.
    bool titlecut = false;
    std::optional<int> visible;
    // The window was destroyed before its facts were all asked.
    bool gone = false;
};

// The class names asked so far, by process and class atom: the windows of one class share its
// name. Two classes of one atom in one process could differ only past an activation context's
// version prefix ("6.0.2600.2982!Edit" registered as such beside a versioned "Edit"); the
// later windows would get the first one's name.
using classnames = std::map<std::pair<DWORD, ATOM>, std::string>;

// Asks the facts of the window that `w` lists; `known` holds the class names asked before.
windowfacts askwindowfacts(const walkedwindow& w, classnames& known);

// The thread that asks the facts of each window handed to it, once per window. It takes only
// windows of other processes: asking a window of ours for its title sends it a message, which a
// thread of ours could answer only while it is not busy with the walk. Where no thread starts,
// nothing is asked here and the section asks every window itself.
struct windowfactqueries {
    windowfactqueries();
    ~windowfactqueries();
    windowfactqueries(const windowfactqueries&) = delete;
    windowfactqueries& operator=(const windowfactqueries&) = delete;

    // Hands over a window as the walk lists it, with its record.
    void ask(const walkedwindow& w);
    // Waits until every window handed over is asked, ends the thread, and gives the answers by
    // window. No window can be handed over after it.
    const std::unordered_map<HWND, windowfacts>& finish();

  private:
    void run();

    DWORD ownprocess;
    std::mutex lock;
    std::condition_variable handed;
    std::vector<walkedwindow> pending;
    bool closed = false;
    // The thread's alone until finish has joined it.
    std::unordered_map<HWND, windowfacts> answers;
    classnames known;
    std::thread worker;
};
