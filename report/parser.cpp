// Placing the lines of a report into the model, one line at a time.
#include "report/parser.h"

#include "grammar/grammar.h"
#include "report/json.h"
#include "report/report.h"

#include <algorithm>
#include <functional>

namespace deskreport {

namespace {

const std::string_view localheader = grammar::localatomsline;
const std::string_view globalheader = grammar::globalatomsline;
// The longest title that the tool can write, with its quotes, and a line break per character.
constexpr std::size_t titlemost = 1026;

} // namespace

void parserstate::problem(std::string text) {
    model_.problems.push_back({number_, std::move(text)});
}

void parserstate::unplaced(std::string_view line, const char* what) {
    problem(std::string(what) + ": " + excerpt(line));
}

window* parserstate::current() {
    return listing_.active ? &model_.windows[listing_.window] : nullptr;
}

void parserstate::online(std::string_view line, std::size_t number, bool cut) {
    // A line of the next report, or its first one: the owner ends this report and gives the
    // lines to the next. Only a line that comes for the first time may begin a report: not the
    // pieces of a line cut at the limit, nor held lines read again.
    bool newline = number > seen_;
    seen_ = std::max(seen_, number);
    topleadat_ = nullptr;
    std::string time;
    bool startline = readstartline(line, &time);
    if (!next_.empty() || (newline && startsnext(line, startline))) {
        next_.emplace_back(std::string(line), number);
        return;
    }
    number_ = number;
    if (first_ == 0)
        first_ = number;
    if (intitle_) {
        idsline ids;
        window* w = current();
        bool closes = readidsline(line, ids) && w != nullptr && ids.handle == w->handle;
        // A title that the next report, cut into it, ran on into with its listing of the same
        // window is released, not closed.
        if (closes && !relistedbehindstart(w->handle)) {
            if (listing_.first) {
                if (titleat_.size() <= listing_.window)
                    titleat_.resize(listing_.window + 1, std::string::npos);
                titleat_[listing_.window] = listing_.texts.size();
            }
            endtitle(true);
        } else if (!closes && titlebytes_ + line.size() + 1 <= titlemost && !cut) {
            titlelines_.emplace_back(std::string(line), number);
            titlebytes_ += line.size() + 1;
            return;
        } else {
            releasetitle();
            online(line, number, cut);
            return;
        }
    }
    if (startline) {
        if (number != first_) {
            next_.emplace_back(std::string(line), number); // a report begins inside this one
            return;
        }
        model_.hasstart = true;
        model_.starttime = std::move(time);
        ++model_.placed;
        return;
    }
    // A start line behind a cut text: the text is this report's last line, without its end. A
    // window line keeps its title until the title is released (see releasetitle), since a
    // title may hold any text.
    std::size_t glued = cut ? std::string_view::npos : gluedstart(line);
    if (glued != std::string_view::npos) {
        windowlead lead;
        std::string_view head = line.substr(0, glued);
        std::string_view body = head.substr(std::min(head.find_first_not_of(' '), head.size()));
        if (!readwindowlead(body, lead) || !startswith(lead.rest, grammar::tidprefix)) {
            if (!replay(head, false))
                place(head, false);
            nextcut_ = true;
            next_.emplace_back(std::string(line.substr(glued)), number);
            return;
        }
    }
    if (replay(line, cut))
        return;
    place(line, cut);
}

bool parserstate::relistedbehindstart(std::uint32_t handle) const {
    bool started = gluedstart(title_) != std::string::npos;
    for (const auto& held : titlelines_) {
        if (!started) {
            started =
                readstartline(held.first, nullptr) || gluedstart(held.first) != std::string::npos;
            continue;
        }
        windowlead lead;
        std::string_view body = held.first;
        body.remove_prefix(std::min(body.find_first_not_of(' '), body.size()));
        if (readwindowlead(body, lead) && lead.handle == handle &&
            startswith(lead.rest, grammar::tidprefix))
            return true;
    }
    return false;
}

void parserstate::releasetitle() {
    std::vector<numberedline> held;
    held.swap(titlelines_);
    // A title that no ids line closed and that ends in a start line was cut by the next
    // report: the rest of the held lines belong to that one.
    std::size_t glued = gluedstart(title_);
    std::string next;
    if (glued != std::string::npos) {
        next = title_.substr(glued);
        title_.resize(glued);
    }
    endtitle(false);
    if (glued != std::string::npos) {
        nextcut_ = true;
        next_.emplace_back(std::move(next), titleline_);
    }
    for (const auto& [again, number] : held)
        online(again, number, false);
}

void parserstate::endtitle(bool closed) {
    intitle_ = false;
    // The lines of a title that its ids line closed are lines of the report.
    if (closed)
        model_.placed += titlelines_.size();
    for (const auto& more : titlelines_) {
        title_ += '\n';
        title_ += more.first;
    }
    titlelines_.clear();
    titlebytes_ = 0;
    // Done for every listing, before the return below: a later listing stores no title, but its
    // text still counts in the comparison with the first.
    digest(title_);
    window* w = current();
    if (!listing_.first || w == nullptr)
        return;
    std::string_view inner;
    if (title_ == grammar::notitle) {
        w->hastitle = false;
    } else if (unquote(title_, inner)) {
        w->hastitle = true;
        w->title = std::string(inner);
    } else {
        w->hastitle = true;
        // Without a closing quote, only the first character is dropped: "Save as with its opening
        // quote alone becomes Save as.
        w->title = title_.substr(1);
        if (closed)
            problem("the title of wnd" + handletext(w->handle) + " has no closing quote");
    }
}

void parserstate::place(std::string_view line, bool cut) {
    if (inerror_) {
        inerror_ = false;
        if (startswith(line, grammar::errortextlead)) {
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
    std::size_t indent = indentof(line);
    if (indent == line.size())
        return; // an empty line carries nothing: the reports and sections end with them
    std::string_view body = line.substr(indent);
    if (cut && !startswith(body, grammar::propertyprefix)) {
        unplaced(line, "a line cut at the line limit");
        return;
    }
    if (placesection(body))
        return;
    if (section_ != section::tree && placeextended(body))
        return;
    if (section_ != section::tree) {
        placeatomline(body);
        return;
    }
    switch (body[0]) {
    case 'w':
        if (startswith(body, grammar::windowprefix)) {
            placewindowlead(body, indent);
            return;
        }
        break;
    case 'E':
        if (startswith(body, grammar::errorlead)) {
            placeerror(body);
            return;
        }
        break;
    case 'p':
        if (startswith(body, grammar::propertyprefix)) {
            placeproperty(body, cut);
            return;
        }
        if (startswith(body, grammar::propertiesprefix)) {
            placeheader(body, false);
            return;
        }
        break;
    case 'c':
        if (startswith(body, grammar::childrenprefix)) {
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
        if (body == grammar::noproperties && listing_.active) {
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
    // Local atoms come before global ones, so a local header is a problem after either section, a
    // global one only after another global one. The section is entered all the same, and its lines
    // are placed.
    if (local ? (sawlocal_ || sawglobal_) : sawglobal_)
        problem(local ? "a second local atoms section" : "a second global atoms section");
    (local ? sawlocal_ : sawglobal_) = true;
    section_ = local ? section::local : section::global;
    return true;
}

void parserstate::placeatomline(std::string_view body) {
    bool local = section_ == section::local;
    std::uint16_t index = 0;
    std::string_view name;
    if (readatomline(body, local ? grammar::localatomprefix : grammar::globalatomprefix, index,
                     name)) {
        keepatom(local ? atomtable::local : atomtable::global, index, name);
        ++model_.placed;
        return;
    }
    unplaced(body, local ? "not a local atom line" : "not a global atom line");
}

void parserstate::keepatom(atomtable table, std::uint16_t index, std::string_view name) {
    bool tosink = atoms_ != nullptr && *atoms_;
    if (tosink)
        (*atoms_)(table, index, name);
    // The windows come before the atoms: whether any class may be named by a global atom is
    // known by now.
    if (tosink && (table != atomtable::global || model_.windows.empty()))
        return;
    std::vector<atom>& list = table == atomtable::local    ? model_.localatoms
                              : table == atomtable::global ? model_.globalatoms
                                                           : model_.useratoms;
    list.push_back({index, std::string(name)});
}

void parserstate::placecloser() {
    if (blocks_.empty()) {
        problem("a closing brace of no block");
        return;
    }
    ++model_.placed;
    // Closing a children block ends the listing of the last window in it; closing a properties
    // block leaves the listing open for the lines that follow.
    if (blocks_.back().children)
        endlisting();
    blocks_.pop_back();
}

void parserstate::endlisting() {
    if (!listing_.active)
        return;
    // The title must end while the listing is still active: current() gives null afterwards, and
    // the title would not be stored. Its text must also be in before keeplisting() compares or
    // keeps the texts.
    if (intitle_)
        endtitle(false);
    listing_.active = false;
    keeplisting();
}

void parserstate::closeblocks(const char* where) {
    // The innermost block is reported first.
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
        problem(std::string("the ") + (b->children ? "children" : "properties") + " of wnd" +
                handletext(b->handle) + " are not closed " + where);
    blocks_.clear();
}

bool parserstate::startsnext(std::string_view line, bool startline) {
    if (first_ == 0 || line.empty())
        return false;
    // A start line begins a report wherever it comes, but inside a title, which may hold any
    // text: there it begins one only if no ids line closes the title (see releasetitle).
    if (startline)
        return !intitle_;
    if (ended_)
        return line.find_first_not_of(' ') != std::string_view::npos;
    if (line == localheader)
        return section_ != section::tree;
    // Top-level windows are listed once each, counted from 0: a first one again, at the top
    // and not inside a title, begins another report. Inside an open block it is a window of a
    // chain too deep for the report's indent, as hostile or made-up input holds: the report
    // goes on, and its blocks tell a cut one when the atoms come.
    if (!startswith(line, grammar::firstwindowlead) || !readwindowlead(line, toplead_))
        return false;
    topleadat_ = line.data(); // placewindowlead() takes the lead as read here
    if (!startswith(toplead_.rest, grammar::tidprefix))
        return false;
    return section_ != section::tree || (!intitle_ && top_.count > 0 && blocks_.empty());
}

report parserstate::finish(std::size_t lastline, bool lineended) {
    number_ = lastline;
    while (intitle_)
        releasetitle();
    if (!next_.empty()) {
        // The report ends where the next one's start line came.
        lastline = nextcut_ ? next_.front().second : next_.front().second - 1;
        lineended = !nextcut_;
        number_ = lastline;
    }
    if (inerror_) {
        inerror_ = false;
        problem("the report of a failed child enumeration has no text");
    }
    if (first_ == 0) {
        problem("the report ends before its local atoms");
        problem("the report ends before its global atoms");
    } else if (section_ == section::tree) {
        // What was read of the last window is not held against its first listing: the input
        // ended, the desktop did not change.
        if (listing_.active && !listing_.first)
            listing_.active = false;
        endlisting();
        blocks_.clear();
        problem("the report is cut inside the window tree, before its atoms");
        model_.cut = true;
    } else if (section_ == section::local) {
        problem("the report is cut inside its local atoms, before its global atoms");
        model_.cut = true;
    } else if (extended_ && !ended_) {
        problem("the report is cut: the extended report has no end line");
        model_.cut = true;
    } else if (model_.hasstart && !ended_) {
        problem("the report is cut: it has no end line");
        model_.cut = true;
    } else if (!lineended) {
        problem("the report is cut: its last line has no line end");
        model_.cut = true;
    }
    model_.lines = first_ == 0 ? 0 : lastline - first_ + 1;
    linkwindows(model_);
    nameclasses(model_);
    return std::move(model_);
}

} // namespace deskreport
