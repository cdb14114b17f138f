// Placing the lines of a window's block: its window, description and class lines, its error
// reports, its property and children blocks.
#include "report/parser.h"

#include "grammar/grammar.h"
#include "report/report.h"

namespace deskreport {

namespace {

// The report of a failed top-level enumeration, up to the system's text.
constexpr std::string_view enumwindowsreport =
    grammar::joined<grammar::enumwindowscontext, grammar::errortextlead>::view;

} // namespace

// Sorts a line by what follows its window lead: a thread id starts a new listing, while a class or
// module text adds to the window being listed. A line without a lead can only be a description,
// and only while a listing is active.
void parserstate::placewindowlead(std::string_view body, std::size_t indent) {
    windowlead lead;
    // The lead may have been read before for the text at this very address; then that result is
    // used instead of reading it again.
    bool read = body.data() == topleadat_;
    if (read)
        lead = toplead_;
    else
        read = readwindowlead(body, lead);
    if (!read) {
        if (listing_.active)
            placedescription(body);
        else
            unplaced(body, "not a line of a report");
        return;
    }
    if (startswith(lead.rest, grammar::tidprefix)) {
        placewindowline(lead, indent);
        return;
    }
    window* w = current();
    bool classline = startswith(lead.rest, grammar::classprefix);
    // Class and module lines repeat the window's handle, which must be that of the current window.
    // Otherwise the line would fill in the fields of a window it doesn't belong to.
    if (w == nullptr || w->handle != lead.handle ||
        !(classline || startswith(lead.rest, grammar::moduleprefix))) {
        unplaced(body, "a window line out of its block");
        return;
    }
    ++model_.placed;
    digest(body.substr(body.find("wnd"))); // the line but for its index
    // A later listing of the window only adds to its digest; the fields keep what the first
    // listing gave.
    if (!listing_.first)
        return;
    std::string_view text =
        lead.rest.substr(classline ? grammar::classprefix.size() : grammar::moduleprefix.size());
    if (classline) {
        if (!readclasstext(text, w->classname))
            unplaced(body, "not a class text");
        return;
    }
    std::string_view inner;
    if (unquote(text, inner)) {
        w->hasmodule = true;
        w->module = std::string(inner);
    } else if (text != grammar::nomoduleinfo) {
        unplaced(body, "not a module text");
    }
}

// Starts the listing of a window: closes what was open, checks the line's place against the open
// blocks, then finds or creates the window's record. A wrong indent or index is reported as a
// problem, but the window is still kept, placed by the open blocks and not by its indent.
void parserstate::placewindowline(const windowlead& lead, std::size_t indent) {
    windowline line;
    if (!readwindowline(lead.rest, line)) {
        unplaced(lead.rest, "not a window line");
        return;
    }
    endlisting();
    // Windows can be listed only at the top or in a children block, so a properties block still
    // open is dropped. One pop is enough: a properties block is never pushed on top of another.
    if (!blocks_.empty() && !blocks_.back().children) {
        problem("the properties of wnd" + handletext(blocks_.back().handle) + " are not closed");
        blocks_.pop_back();
    }
    block& holder = blocks_.empty() ? top_ : blocks_.back();
    std::size_t level = blocks_.size();
    if (indent != grammar::indentwidth * level)
        problem("a window line indented for level " +
                std::to_string(indent / grammar::indentwidth) + " in a block of level " +
                std::to_string(level));
    if (lead.index != holder.count)
        problem("window index " + std::to_string(lead.index) + " where " +
                std::to_string(holder.count) + " was due");
    // Counting goes on from the index the line gives, so one gap is reported once: after index 5
    // where 3 was due, 6 is expected next.
    holder.count = lead.index + 1;
    holder.lastchild = lead.handle;
    ++model_.placed;

    auto found = byhandle_.find(lead.handle);
    bool first = found == byhandle_.end();
    std::size_t index = first ? model_.windows.size() : found->second;
    // The windows, their first texts and their digests share one index, so the three grow
    // together. The handle leads back to that index when the window is listed again.
    if (first) {
        byhandle_.emplace(lead.handle, index);
        model_.windows.emplace_back();
        firsttexts_.emplace_back();
        digests_.push_back(0);
        window& w = model_.windows.back();
        w.handle = lead.handle;
        w.tid = line.tid;
        w.pid = line.pid;
        w.firstline = number_;
        w.depth = level;
        w.parent = holder.handle;
    }
    // Taken only now, because adding a window above may move the others in memory.
    window& w = model_.windows[index];
    ++w.listings;
    if (!first && level > w.depth) {
        // The deepest listing of a window is the one in its parent's own block.
        w.depth = level;
        w.parent = holder.handle;
    }
    // A top-level window begins a subtree that lists no window of the ones before it again.
    if (level == 0)
        letgotexts();
    startlisting(index, first);
    // The title is left out of this digest and held in `title_` with `intitle_` set. Cutting it
    // off by its length relies on the title being the end of the line.
    digest(lead.rest.substr(0, lead.rest.size() - line.title.size()));
    intitle_ = true;
    title_ = std::string(line.title);
    titleline_ = number_;
}

// Reads one description line into the window being listed, so a listing must be active. In a later
// listing the line is only digested and counted, without being read.
void parserstate::placedescription(std::string_view body) {
    window& w = model_.windows[listing_.window];
    digest(body);
    if (!listing_.first) {
        ++model_.placed;
        return;
    }
    idsline ids;
    std::uint32_t units[20];
    std::size_t count = 0;
    // The form is told first, so that the line is counted once.
    bool known = true;
    if (readidsline(body, ids)) {
        if (ids.handle != w.handle)
            unplaced(body, "the ids of another window");
    } else if (readunits(body, grammar::windowinfoprefix, units, grammar::windowinfounits)) {
        w.haswindowinfo = true;
        w.info = decodewindowinfo(units);
    } else if (readclassunits(body, units, count)) {
        w.hasclassinfo = true;
        // The number of units is passed along because `readclassunits` reports how many it found.
        w.cls = decodeclassinfo(units, count);
    } else if (startswith(body, grammar::wndextraprefix)) {
        if (!readextra(body, grammar::wndextraprefix, w.wndextra))
            unplaced(body, "not a window extra line");
    } else if (startswith(body, grammar::clsextraprefix)) {
        if (!readextra(body, grammar::clsextraprefix, w.clsextra))
            unplaced(body, "not a class extra line");
    } else {
        known = false;
    }
    if (known)
        ++model_.placed;
    else
        unplaced(body, "not a line of a report");
}

// Decides whom an error belongs to: the window its context names, the window being listed, or the
// report as a whole. The line counts as placed in each case.
void parserstate::placeerror(std::string_view body) {
    std::string_view context = body.substr(grammar::errorlead.size());
    std::size_t lead = context.find_first_not_of(' ');
    std::string_view named = lead == std::string_view::npos ? context : context.substr(lead);
    std::uint32_t handle = 0;
    std::string_view inner = named;
    ++model_.placed;
    if (readliteral(inner, grammar::enumchildprefix) &&
        readhex(inner, grammar::handledigits, handle) && inner == grammar::contextend) {
        // Its context ends in a line break: the system's text follows on the next line.
        inerror_ = true;
        // The head and the handle are kept until the system's text arrives, and nothing is
        // attached yet.
        errorhead_ = std::string(grammar::errorlead) + std::string(named);
        errorhandle_ = handle;
        return;
    }
    std::string text(body);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (startswith(named, enumwindowsreport)) {
        model_.errors.push_back(std::move(text));
        return;
    }
    // The attempt above may have used up part of `inner`, so reading starts again from the whole
    // context.
    inner = named;
    if ((readliteral(inner, grammar::windowinfocontext) ||
         readliteral(inner, grammar::windowinfo2context)) &&
        readhex(inner, grammar::handledigits, handle)) {
        auto found = byhandle_.find(handle);
        // An error that names another known window goes to that one and stays out of the current
        // listing's digest. One about the window being listed falls through to be digested as part
        // of it.
        if (found != byhandle_.end() && (!listing_.active || found->second != listing_.window)) {
            attacherror(found->second, std::move(text), false);
            return;
        }
    }
    if (listing_.active) {
        digest(text);
        attacherror(listing_.window, std::move(text), true);
    } else {
        model_.errors.push_back(std::move(text));
    }
}

void parserstate::attacherror(std::size_t index, std::string text, bool fromlisting) {
    window& w = model_.windows[index];
    // The first listing has set the window's errors; what a later one repeats is in its digest
    // only.
    if (fromlisting ? !listing_.first : false)
        return;
    // A window's child enumeration is reported after each of its listings: keep it once.
    if (!attached_.insert(std::to_string(index) + '\n' + text).second)
        return;
    w.errors.push_back(std::move(text));
}

// Opens a children or properties block. The block is pushed even after a problem, so that the
// lines inside it and its end still find a block of their own.
void parserstate::placeheader(std::string_view body, bool children) {
    std::uint32_t handle;
    if (!readblockheader(body, children ? grammar::childrenprefix : grammar::propertiesprefix,
                         handle)) {
        unplaced(body, "not a block header");
        return;
    }
    ++model_.placed;
    if (children) {
        endlisting();
        if (!blocks_.empty() && !blocks_.back().children) {
            problem("the properties of wnd" + handletext(blocks_.back().handle) +
                    " are not closed");
            blocks_.pop_back();
        }
        const block& holder = blocks_.empty() ? top_ : blocks_.back();
        // A children block must follow the listing of its own window, the last one counted in the
        // block around it. With a count of 0 there is no such window and `lastchild` means
        // nothing.
        if (holder.count == 0 || holder.lastchild != handle)
            problem("the children of wnd" + handletext(handle) + " after another window");
        blocks_.push_back({true, handle});
        return;
    }
    window* w = current();
    // Properties belong inside the listing of their window, so the current window must match, and
    // no other properties block may be open.
    if (w == nullptr || w->handle != handle || (!blocks_.empty() && !blocks_.back().children)) {
        problem("the properties of wnd" + handletext(handle) + " out of its window's block");
        if (!blocks_.empty() && !blocks_.back().children)
            blocks_.pop_back();
    }
    blocks_.push_back({false, handle});
}

// Adds a property to the window whose block is open. If the block is not that of the current
// window, the line is counted but neither digested nor kept.
void parserstate::placeproperty(std::string_view body, bool cut) {
    if (blocks_.empty() || blocks_.back().children) {
        unplaced(body, "a property out of a properties block");
        return;
    }
    block& holder = blocks_.back();
    ++holder.count;
    window* w = current();
    bool own = w != nullptr && w->handle == holder.handle;
    // Only the first listing of a window is read; a later one is compared by its digest.
    property prop;
    bool read = !own || !listing_.first;
    if (!read) {
        std::string_view rest = body.substr(grammar::propertyprefix.size());
        std::size_t digits = rest.find(' ');
        // The name and value start after the property's index, which takes at least two characters
        // before the space.
        read = digits >= 2 && digits != std::string_view::npos &&
               readproperty(rest.substr(digits + 1), cut, prop);
    }
    if (read)
        ++model_.placed;
    if (!own)
        return;
    // Digested before the result of reading is looked at, so an unreadable line also counts when
    // listings are compared.
    digest(body);
    if (!read) {
        unplaced(body, cut ? "a property line cut inside its name" : "not a property line");
        return;
    }
    if (!listing_.first)
        return;
    w->properties.push_back(std::move(prop));
}

} // namespace deskreport
