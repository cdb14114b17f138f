// The reports of one run: the plain one, the extended one and the atoms alone.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/inspector.h"
#include "inspector/windowfacts.h"

#include <optional>
#include <vector>

void writereport(reportkind kind, const char* version, bool endline) {
    writereport(kind, version, reportframe{false, endline});
}

void writereport(reportkind kind, const char* version, reportframe frame) {
    // The moment of the snapshot is when it begins: the start line and the snapshot's time
    // line tell the same time.
    SYSTEMTIME utc = {};
    GetSystemTime(&utc);
    if (frame.startline)
        writestartline(utc);
    std::vector<walkedwindow> windows;
    // The windows section's calls are asked beside the walk, as it lists each window.
    std::optional<windowfactqueries> queries;
    if (kind == reportkind::extended)
        queries.emplace();
    if (kind != reportkind::atoms)
        listwindows(queries ? &windows : nullptr, queries ? &*queries : nullptr);
    listlocalatoms();
    // Where the user atoms are the global ones, the global listing has read their names.
    bool sharedtable = kind != reportkind::plain && useratomsareglobal();
    std::vector<namedatom> globalnames;
    listglobalatoms(sharedtable ? &globalnames : nullptr);
    if (kind != reportkind::plain) {
        if (sharedtable)
            listknownuseratoms(globalnames);
        else
            listuseratoms();
        // Its thread ends before the processes are listed: ours shows as it is without it.
        if (queries)
            queries->finish();
        listprocesses();
        if (kind == reportkind::extended)
            listwindowstates(windows, *queries);
        listsnapshot(utc, version);
    }
    if (frame.endline || kind != reportkind::plain)
        debugprint("%hs", grammar::endheader);
}
