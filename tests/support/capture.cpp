/*
 * Redirects a standard stream into a temporary file while a body runs and hands the text back as a
 * string. The helper swaps the file descriptor under the stream, so writes that bypass stdio are
 * caught as well. The rest joins recorded texts and silences diagnostics for the lifetime of a
 * guard object.
 */
#include "support/capture.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define fileno _fileno
#define close _close
#else
#include <unistd.h>
#endif

std::string temporaryname(const char* stem) {
    static std::atomic<int> counter{0};
#ifdef _WIN32
    char directory[MAX_PATH + 1];
    DWORD n = GetTempPathA(MAX_PATH, directory);
    std::string base = n ? std::string(directory, n) : std::string(".\\");
#else
    std::string base = "/tmp/";
#endif
    // The process id separates runs going on side by side, the counter separates calls within one
    // run: desksnap-capture-1234-0, then desksnap-capture-1234-1.
    return base + "desksnap-" + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++);
}

std::string readbinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string capture(FILE* stream, const std::function<void()>& body) {
    std::string path = temporaryname("capture");
    // Text buffered earlier must go to the old target first, or it would land in the capture.
    std::fflush(stream);
    int saved = dup(fileno(stream));
    FILE* target = std::fopen(path.c_str(), "w");
    dup2(fileno(target), fileno(stream));
    body();
    // The body's buffered text must leave while the descriptor still points at the file.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    std::fclose(target);
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        std::fclose(in);
    }
    std::remove(path.c_str());
    return text;
}

} // namespace

std::string capturestdout(const std::function<void()>& body) {
    return capture(stdout, body);
}
std::string capturestderr(const std::function<void()>& body) {
    return capture(stderr, body);
}

std::string recordingsink::joined() const {
    std::string all;
    for (const std::string& t : texts)
        all += t;
    return all;
}

quietdiag::quietdiag() : savedflags(debugflags) {
    debugsetsink(nullptr);
    debugflags = 0;
}

quietdiag::~quietdiag() {
    debugsetsink(nullptr);
    debugsetlogfile(nullptr);
    // Sink and log file were just detached, so their bits stay cleared even if they were set at
    // the start.
    debugflags = savedflags & ~(debugtosink | debugtologfile);
}
