// The parts of a diff beside the windows (report/diff.cpp): the atom tables, grouped by shape,
// and the processes. Internal to the reader library.
#pragma once

#include "report/diff.h"

#include <vector>

namespace deskreport {

// Appends a change: its line after the mark, and the facts of its JSON form.
void addchange(std::vector<change>& out, char mark, const char* what, std::string text,
               changefacts facts);

// The atoms that one table lost and gained, each model's names read in its own code page.
// Atoms of one shape (`atomshape`) that went, or came, are one change with their count and
// the first of them as an example; a shape of one atom is that atom's change.
void diffatomtable(std::vector<change>& out, const char* table, const std::vector<atom>& before,
                   codepage beforepage, const std::vector<atom>& after, codepage afterpage);

// The processes that came or went, by pid, and the ones whose name changed. Only when both
// reports have a processes section.
void diffprocesses(std::vector<change>& out, const report& before, const report& after);

} // namespace deskreport
