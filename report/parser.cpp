// Placing the lines of a report into the model, one line at a time.
#include "report/parser.h"

#include "report/report.h"

#include <functional>

namespace deskreport {

namespace {

const std::string_view localheader = "------------------------local atoms:";
const std::string_view globalheader = "------------------------global atoms:";
// The longest title that the tool can write, with its quotes, and a line break per character.
constexpr std::size_t titlemost = 1026;

std::uint64_t mix(std::uint64_t digest, std::string_view text) {
    std::uint64_t h = std::hash<std::string_view>{}(text) + text.size();
    return (digest ^ h) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
}

bool startswith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

parserstate::parserstate()
    : splitter_([this](std::string_view line, std::size_t number, bool cut) {
          online(line, number, cut);
      }) {}

void parserstate::problem(std::string text) {
    model_.problems.push_back({number_, std::move(text)});
}

void parserstate::unplaced(std::string_view line, const char* what) {
    problem(std::string(what) + ": " + excerpt(line));
}

window* parserstate::current() {
    return listing_.active ? &model_.windows[listing_.window] : nullptr;
}

void parserstate::digest(std::string_view text) {
    listing_.digest = mix(listing_.digest, text);
}

void parserstate::online(std::string_view line, std::size_t number, bool cut) {
    number_ = number;
    if (intitle_) {
        idsline ids;
        window* w = current();
        if (readidsline(line, ids) && w != nullptr && ids.handle == w->handle) {
            endtitle(true);
        } else if (titlebytes_ + line.size() + 1 <= titlemost && !cut) {
            titlelines_.emplace_back(std::string(line), number);
            titlebytes_ += line.size() + 1;
            return;
        } else {
            releasetitle();
            online(line, number, cut);
            return;
        }
    }
    place(line, cut);
}

void parserstate::releasetitle() {
    std::vector<std::pair<std::string, std::size_t>> held;
    held.swap(titlelines_);
    endtitle(false);
    for (const auto& [again, number] : held)
        online(again, number, false);
}

void parserstate::endtitle(bool closed) {
    intitle_ = false;
    for (const auto& more : titlelines_) {
        title_ += '\n';
        title_ += more.first;
    }
    titlelines_.clear();
    titlebytes_ = 0;
    digest(title_);
    window* w = current();
    if (!listing_.first || w == nullptr)
        return;
    std::string_view inner;
    if (title_ == "-") {
        w->hastitle = false;
    } else if (unquote(title_, inner)) {
        w->hastitle = true;
        w->title = std::string(inner);
    } else {
        w->hastitle = true;
        w->title = title_.substr(1);
        if (closed)
            problem("the title of wnd" + handletext(w->handle) + " has no closing quote");
    }
}

void parserstate::place(std::string_view line, bool cut) {
    if (inerror_) {
        inerror_ = false;
        if (startswith(line, " - ")) {
            std::string text = errorhead_ + std::string(line);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            auto found = byhandle_.find(errorhandle_);
            if (found != byhandle_.end())
                attacherror(found->second, std::move(text), false);
            else
                model_.errors.push_back(std::move(text));
            ++model_.placed;
            return;
        }
        problem("the report of a failed child enumeration has no text");
    }
    std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos)
        return; // an empty line carries nothing: the reports and sections end with them
    std::string_view body = line.substr(indent);
    if (cut && !startswith(body, "property")) {
        unplaced(line, "a line cut at the line limit");
        return;
    }
    if (placesection(body))
        return;
    if (section_ != section::tree) {
        placeatomline(body);
        return;
    }
    switch (body[0]) {
    case 'w':
        if (startswith(body, "win")) {
            placewindowlead(body, indent);
            return;
        }
        break;
    case 'E':
        if (startswith(body, "ERROR: ")) {
            placeerror(body);
            return;
        }
        break;
    case 'p':
        if (startswith(body, "property")) {
            placeproperty(body, cut);
            return;
        }
        if (startswith(body, "properties of wnd")) {
            placeheader(body, false);
            return;
        }
        break;
    case 'c':
        if (startswith(body, "children of wnd")) {
            placeheader(body, true);
            return;
        }
        break;
    case '}':
        if (body.size() == 1) {
            placecloser();
            return;
        }
        break;
    case '-':
        if (body == "- no properties found" && listing_.active) {
            digest(body);
            ++model_.placed;
            return;
        }
        break;
    default:
        break;
    }
    if (indent == 0 && listing_.active) {
        placedescription(body);
        return;
    }
    unplaced(line, "not a line of a report");
}

bool parserstate::placesection(std::string_view body) {
    bool local = body == localheader;
    if (!local && body != globalheader)
        return false;
    ++model_.placed;
    if (section_ == section::tree) {
        if (intitle_)
            endtitle(false);
        endlisting();
        closeblocks("before the atoms");
    }
    if (local ? (sawlocal_ || sawglobal_) : sawglobal_)
        problem(local ? "a second local atoms section" : "a second global atoms section");
    (local ? sawlocal_ : sawglobal_) = true;
    section_ = local ? section::local : section::global;
    return true;
}

void parserstate::placeatomline(std::string_view body) {
    atom entry;
    bool local = section_ == section::local;
    if (readatomline(body, local ? "atom " : "globalatom ", entry)) {
        (local ? model_.localatoms : model_.globalatoms).push_back(std::move(entry));
        ++model_.placed;
        return;
    }
    unplaced(body, local ? "not a local atom line" : "not a global atom line");
}

void parserstate::placewindowlead(std::string_view body, std::size_t indent) {
    windowlead lead;
    if (!readwindowlead(body, lead)) {
        if (listing_.active)
            placedescription(body);
        else
            unplaced(body, "not a line of a report");
        return;
    }
    if (startswith(lead.rest, "tid=")) {
        placewindowline(lead, indent);
        return;
    }
    window* w = current();
    bool classline = startswith(lead.rest, "class ");
    if (w == nullptr || w->handle != lead.handle ||
        !(classline || startswith(lead.rest, "module "))) {
        unplaced(body, "a window line out of its block");
        return;
    }
    ++model_.placed;
    digest(lead.rest);
    if (!listing_.first)
        return;
    std::string_view text = lead.rest.substr(classline ? 6 : 7);
    if (classline) {
        if (!readclasstext(text, w->classname))
            unplaced(body, "not a class text");
        return;
    }
    std::string_view inner;
    if (unquote(text, inner)) {
        w->hasmodule = true;
        w->module = std::string(inner);
    } else if (text != "-nomoduleinfo-") {
        unplaced(body, "not a module text");
    }
}

void parserstate::placewindowline(const windowlead& lead, std::size_t indent) {
    windowline line;
    if (!readwindowline(lead.rest, line)) {
        unplaced(lead.rest, "not a window line");
        return;
    }
    endlisting();
    if (!blocks_.empty() && !blocks_.back().children) {
        problem("the properties of wnd" + handletext(blocks_.back().handle) + " are not closed");
        blocks_.pop_back();
    }
    block& holder = blocks_.empty() ? top_ : blocks_.back();
    std::size_t level = blocks_.size();
    if (indent != 3 * level)
        problem("a window line indented for level " + std::to_string(indent / 3) +
                " in a block of level " + std::to_string(level));
    if (lead.index != holder.count)
        problem("window index " + std::to_string(lead.index) + " where " +
                std::to_string(holder.count) + " was due");
    holder.count = lead.index + 1;
    holder.lastchild = lead.handle;
    ++model_.placed;

    auto found = byhandle_.find(lead.handle);
    bool first = found == byhandle_.end();
    std::size_t index = first ? model_.windows.size() : found->second;
    if (first) {
        byhandle_.emplace(lead.handle, index);
        model_.windows.emplace_back();
        digests_.push_back(0);
        window& w = model_.windows.back();
        w.handle = lead.handle;
        w.tid = line.tid;
        w.pid = line.pid;
        w.firstline = number_;
        w.depth = level;
        w.parent = holder.handle;
    }
    window& w = model_.windows[index];
    ++w.listings;
    if (!first && level > w.depth) {
        // The deepest listing of a window is the one in its parent's own block.
        w.depth = level;
        w.parent = holder.handle;
    }
    listing_ = {true, first, index, 0};
    digest(lead.rest.substr(0, lead.rest.size() - line.title.size()));
    intitle_ = true;
    title_ = std::string(line.title);
}

void parserstate::placedescription(std::string_view body) {
    window& w = model_.windows[listing_.window];
    ++model_.placed;
    digest(body);
    if (!listing_.first) {
        return;
    }
    idsline ids;
    std::uint32_t units[20];
    std::size_t count = 0;
    if (readidsline(body, ids)) {
        if (ids.handle != w.handle)
            unplaced(body, "the ids of another window");
    } else if (readunits(body, "wi: ", units, 15)) {
        w.haswindowinfo = true;
        w.info = decodewindowinfo(units);
    } else if (readclassunits(body, units, count)) {
        w.hasclassinfo = true;
        w.cls = decodeclassinfo(units, count);
    } else if (startswith(body, "wnd extra=")) {
        if (!readextra(body, "wnd extra=", w.wndextra))
            unplaced(body, "not a window extra line");
    } else if (startswith(body, "cls extra=")) {
        if (!readextra(body, "cls extra=", w.clsextra))
            unplaced(body, "not a class extra line");
    } else {
        --model_.placed;
        unplaced(body, "not a line of a report");
    }
}

void parserstate::placeerror(std::string_view body) {
    std::string_view context = body.substr(7);
    std::size_t lead = context.find_first_not_of(' ');
    std::string_view named = lead == std::string_view::npos ? context : context.substr(lead);
    std::uint32_t handle = 0;
    std::string_view inner = named;
    ++model_.placed;
    if (readliteral(inner, "EnumChildWindows(") && readhex(inner, 8, handle) && inner == ")") {
        // Its context ends in a line break: the system's text follows on the next line.
        inerror_ = true;
        errorhead_ = "ERROR: " + std::string(named);
        errorhandle_ = handle;
        return;
    }
    std::string text(body);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (startswith(named, "EnumWindows - ")) {
        model_.errors.push_back(std::move(text));
        return;
    }
    inner = named;
    if ((readliteral(inner, "GetWindowInfo(wnd") || readliteral(inner, "GetWindowInfo#2(wnd")) &&
        readhex(inner, 8, handle)) {
        auto found = byhandle_.find(handle);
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
    if (fromlisting ? !listing_.first : false)
        return;
    // A window's child enumeration is reported after each of its listings: keep it once.
    if (!attached_.insert(std::to_string(index) + '\n' + text).second)
        return;
    w.errors.push_back(std::move(text));
}

void parserstate::placeheader(std::string_view body, bool children) {
    std::uint32_t handle;
    if (!readblockheader(body, children ? "children of wnd" : "properties of wnd", handle)) {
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
        if (holder.count == 0 || holder.lastchild != handle)
            problem("the children of wnd" + handletext(handle) + " after another window");
        blocks_.push_back({true, handle});
        return;
    }
    window* w = current();
    if (w == nullptr || w->handle != handle || (!blocks_.empty() && !blocks_.back().children)) {
        problem("the properties of wnd" + handletext(handle) + " out of its window's block");
        if (!blocks_.empty() && !blocks_.back().children)
            blocks_.pop_back();
    }
    blocks_.push_back({false, handle});
}

void parserstate::placeproperty(std::string_view body, bool cut) {
    if (blocks_.empty() || blocks_.back().children) {
        unplaced(body, "a property out of a properties block");
        return;
    }
    ++model_.placed;
    block& holder = blocks_.back();
    ++holder.count;
    window* w = current();
    if (w == nullptr || w->handle != holder.handle)
        return;
    digest(body);
    if (!listing_.first)
        return;
    std::string_view rest = body.substr(8);
    property prop;
    std::size_t digits = rest.find(' ');
    if (digits < 2 || digits == std::string_view::npos ||
        !readproperty(rest.substr(digits + 1), cut, prop)) {
        --model_.placed;
        unplaced(body, cut ? "a property line cut inside its name" : "not a property line");
        return;
    }
    w->properties.push_back(std::move(prop));
}

void parserstate::placecloser() {
    if (blocks_.empty()) {
        problem("a closing brace of no block");
        return;
    }
    ++model_.placed;
    if (blocks_.back().children)
        endlisting();
    blocks_.pop_back();
}

void parserstate::endlisting() {
    if (!listing_.active)
        return;
    if (intitle_)
        endtitle(false);
    listing_.active = false;
    if (listing_.first) {
        digests_[listing_.window] = listing_.digest;
    } else if (digests_[listing_.window] != listing_.digest) {
        const window& w = model_.windows[listing_.window];
        problem("wnd" + handletext(w.handle) + " is listed differently from its listing at line " +
                std::to_string(w.firstline) + " (the desktop changed while it was read)");
    }
}

void parserstate::closeblocks(const char* where) {
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
        problem(std::string("the ") + (b->children ? "children" : "properties") + " of wnd" +
                handletext(b->handle) + " are not closed " + where);
    blocks_.clear();
}

report parserstate::finish() {
    splitter_.finish();
    number_ = splitter_.lines();
    while (intitle_)
        releasetitle();
    if (inerror_) {
        inerror_ = false;
        problem("the report of a failed child enumeration has no text");
    }
    endlisting();
    if (section_ == section::tree)
        closeblocks("at the end of the report");
    if (!sawlocal_)
        problem("the report ends before its local atoms");
    if (!sawglobal_)
        problem("the report ends before its global atoms");
    model_.lines = splitter_.lines();
    linkwindows(model_);
    nameclasses(model_);
    return std::move(model_);
}

} // namespace deskreport
