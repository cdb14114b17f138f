// Placing the lines of the extended report's sections, which follow the global atoms: user
// atoms, processes, windows, snapshot, and the end line.
#include "grammar/grammar.h"
#include "report/parser.h"
#include "report/report.h"

#include <iterator>

namespace deskreport {

namespace {

// Sorts the lines after the global atoms into the report model. A header line switches the current
// section, and each later line is read in the form of that section until the next header. The
// order of the header table matters twice: a row's position is its bit in the mask of seen
// sections and its offset from `section::useratoms`, so the table and the enum must change
// together. Window lines are joined to windows already known by handle, so the tree has to be
// placed before them.
struct extendedsection {
    std::string_view line;
    std::string_view name;
    bool report::*has; // the model's mark of the section, if it has one
};
// In the order the report writes them; each one's place is its bit in `sawextended_`.
constexpr extendedsection extendedsections[] = {
    {grammar::useratomsline, grammar::useratomsname, &report::hasuseratoms},
    {grammar::processesline, grammar::processesname, &report::hasprocesses},
    {grammar::windowsline, grammar::windowsname, &report::haswindowsection},
    {grammar::snapshotline, grammar::snapshotname, &report::hassnapshot}};

} // namespace

bool parserstate::placeextended(std::string_view body) {
    if (body == grammar::endline) {
        ++model_.placed;
        ended_ = true;
        return true;
    }
    for (std::size_t i = 0; i < std::size(extendedsections); ++i) {
        if (body != extendedsections[i].line)
            continue;
        ++model_.placed;
        // Shifting drops the bits of earlier sections, leaving this one and the later ones. With
        // windows seen (binary 100), a processes header (i = 1) gives 10 and is reported; with
        // only user atoms seen (1) it gives 0. The section is entered either way.
        if (sawextended_ >> i != 0)
            problem("the " + std::string(extendedsections[i].name) +
                    " section again or after a later one");
        sawextended_ |= 1u << i;
        extended_ = true;
        section_ = static_cast<section>(static_cast<int>(section::useratoms) + i);
        if (extendedsections[i].has != nullptr)
            model_.*extendedsections[i].has = true;
        return true;
    }
    // No extended header has come yet, so the line is handed back to the caller as not taken.
    if (section_ == section::local || section_ == section::global)
        return false;
    placeextendedline(body);
    return true;
}

void parserstate::placeextendedline(std::string_view body) {
    // Tested before the switch, so an error line is accepted in whichever section it turns up.
    if (startswith(body, grammar::errorlead)) {
        // A failed process snapshot or monitor enumeration.
        std::string text(body);
        // The lead guarantees a nonempty text, so back() is valid here.
        if (text.back() == '\r')
            text.pop_back();
        model_.errors.push_back(std::move(text));
        ++model_.placed;
        return;
    }
    bool placed = false;
    switch (section_) {
    case section::useratoms: {
        std::uint16_t index = 0;
        std::string_view name;
        placed = readatomline(body, grammar::useratomprefix, index, name);
        if (placed)
            keepatom(atomtable::user, index, name);
        break;
    }
    case section::processes: {
        processentry process;
        placed = readprocessline(body, process);
        if (placed)
            model_.processes.push_back(std::move(process));
        break;
    }
    case section::windows: {
        std::uint32_t handle = 0;
        windowstate state;
        placed = readwindowstate(body, handle, state);
        if (!placed)
            break;
        // A well-formed line counts as placed even if its window is unknown or already has a
        // state; those cases are reported as problems, and the first state stays.
        auto found = byhandle_.find(handle);
        if (found == byhandle_.end()) {
            problem("the windows section has a line of wnd" + handletext(handle) +
                    ", which the tree does not list");
        } else if (model_.windows[found->second].hasstate) {
            problem("the windows section has a second line of wnd" + handletext(handle));
        } else {
            model_.windows[found->second].hasstate = true;
            model_.windows[found->second].state = std::move(state);
        }
        break;
    }
    case section::snapshot:
        placed = readsnapshotline(body, model_.snapshot, model_.snapshotcodepage);
        break;
    default:
        break;
    }
    if (placed) {
        ++model_.placed;
        return;
    }
    // The reverse of the conversion in placeextended: the processes section gives 1, the second
    // row of the table.
    std::size_t i =
        static_cast<std::size_t>(section_) - static_cast<std::size_t>(section::useratoms);
    unplaced(body,
             ("not a line of the " + std::string(extendedsections[i].name) + " section").c_str());
}

} // namespace deskreport
