// The run of desksnap with options: one report, or a series of whole reports until its count
// or Ctrl+C, to standard output or to a file. A failed write ends the run.
#include "diag/diag.h"
#include "tool/options.h"
#include "tool/reportsink.h"

#include <cerrno>
#include <cstring>

namespace {

// The wait between two reports is cut into slices, so that Ctrl+C ends it soon.
constexpr DWORD waitslice = 50;

// Waits `seconds` (any length: the count of milliseconds may pass 32 bits) or until Ctrl+C.
void waitfor(double seconds) {
    double left = seconds * 1000;
    DWORD last = GetTickCount();
    while (left > 0 && !interrupted()) {
        Sleep(left < waitslice ? static_cast<DWORD>(left) + 1 : waitslice);
        DWORD now = GetTickCount();
        left -= static_cast<double>(now - last);
        last = now;
    }
}

const char* const standardoutput = "standard output";

// The message of a failed output, and the run's exit code. A reader that has gone (a closed
// pipe, as `| head` leaves it) ends the run quietly, as the tools users know do.
int outputfailed(const std::string& name, int error, bool closedpipe) {
    if (closedpipe)
        return 0;
    std::fprintf(stderr, "desksnap: %s: %s\n", name.c_str(), std::strerror(error));
    return 2;
}

// The reports of a run written into `out`, each framed by the start and the end line.
int writereports(const tooloptions& options, const char* version, reportsink& sink) {
    if (options.every <= 0) {
        writereport(options.kind, version, reportframe{true, true});
        return sink.endreport() ? 0 : -1;
    }
    // A report is written whole: Ctrl+C is seen only between two of them.
    catchinterrupt();
    for (unsigned long written = 0;;) {
        DWORD started = GetTickCount();
        writereport(options.kind, version, reportframe{true, true});
        if (!sink.endreport())
            return -1;
        if (++written == options.count || interrupted())
            return 0;
        double spent = (GetTickCount() - started) / 1000.0;
        if (spent < options.every)
            waitfor(options.every - spent);
        if (interrupted())
            return 0;
    }
}

// Runs the reports into `out` through a sink of our own, the only one switched on.
int runinto(const tooloptions& options, const char* version, reportsink& sink) {
    debugstdoutoff();
    debugsetsink(&sink);
    int result = writereports(options, version, sink);
    debugsetsink(nullptr);
    return result < 0 ? -sink.error() : 0;
}

// One report to a file: written under a name of its own beside it, then renamed over it, so
// that the file is whole or as it was, never half a report.
int seriestofile(const tooloptions& options, const char* version, const char* mode = "a");

int reporttofile(const tooloptions& options, const char* version) {
    const std::string& path = options.output;
    // A device or a pipe is written as it is: a file renamed over it would take its place.
    if (isspecialfile(path))
        return seriestofile(options, version, "w");
    std::string partial =
        path + "." + std::to_string(static_cast<unsigned long>(GetCurrentProcessId())) + ".part";
    FILE* out = openoutputfile(partial, "w");
    if (out == nullptr)
        return outputfailed(path, errno, false);
    reportsink sink(out, false);
    int result = runinto(options, version, sink);
    errno = 0;
    if (std::fclose(out) != 0 && result == 0)
        result = -(errno != 0 ? errno : EIO);
    if (result < 0) {
        removeoutputfile(partial);
        return outputfailed(path, -result, false);
    }
    std::string why;
    if (!replaceoutputfile(partial, path, why)) {
        removeoutputfile(partial);
        std::fprintf(stderr, "desksnap: %s: %s\n", path.c_str(), why.c_str());
        return 2;
    }
    return 0;
}

// A series to a file: each whole report appended and flushed (written from its start with
// `mode` "w", as to a device).
int seriestofile(const tooloptions& options, const char* version, const char* mode) {
    FILE* out = openoutputfile(options.output, mode);
    if (out == nullptr)
        return outputfailed(options.output, errno, false);
    reportsink sink(out, true);
    int result = runinto(options, version, sink);
    errno = 0;
    if (std::fclose(out) != 0 && result == 0)
        result = -(errno != 0 ? errno : EIO);
    return result < 0 ? outputfailed(options.output, -result, false) : 0;
}

} // namespace

int runtool(const tooloptions& options, const char* version) {
    if (!options.output.empty())
        return options.every > 0 ? seriestofile(options, version) : reporttofile(options, version);
    reportsink sink(stdout, false);
    int result = runinto(options, version, sink);
    return result < 0 ? outputfailed(standardoutput, -result, sink.closedpipe()) : 0;
}
