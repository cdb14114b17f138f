// The reports of one run: the plain one, the extended one and the atoms alone.
#include "diag/diag.h"
#include "inspector/inspector.h"
#include "report/grammar.h"

#include <vector>

void writereport(reportkind kind, const char* version, bool endline) {
    // The moment of the snapshot is when it begins.
    SYSTEMTIME utc = {};
    GetSystemTime(&utc);
    std::vector<walkedwindow> windows;
    if (kind != reportkind::atoms)
        listwindows(kind == reportkind::extended ? &windows : nullptr);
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
        listprocesses();
        if (kind == reportkind::extended)
            listwindowstates(windows);
        listsnapshot(utc, version);
    }
    if (endline || kind != reportkind::plain)
        debugprint("%hs", grammar::endheader);
}
