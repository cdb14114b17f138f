// The description of one window: its ids, its window and class records in hex, the window's
// and the class's extra bytes, and the class text for the class line.
#include "diag/diag.h"
#include "grammar/grammar.h"
#include "inspector/handlevalue.h"
#include "inspector/inspector.h"
#include "text/text.h"

#include <cstring>

namespace {

// Prints one window's ids and its window and class records as hex, and returns the text for the
// class line, or a fixed text naming the query that failed. The window record is read first
// because its atomWindowType is the key to the class query; the class record in turn gives the
// extra byte counts that size a second round of queries. The records live in raw byte buffers:
// sizebuffer must prepare a buffer before a query fills it, and readrecord then copies the fields
// out.
static_assert(sizeof(WINDOWINFO) == 60, "the window record is 60 bytes on every target");
// The grammar counts 4-byte units, so the 60 bytes make 15; a change on either side alone stops
// the build.
static_assert(sizeof(WINDOWINFO) == 4 * grammar::windowinfounits, "the wi: line's units");
#ifdef _WIN32
static_assert(sizeof(WNDCLASSEXA) == 48, "the 32-bit class record is 48 bytes");
static_assert(sizeof(WNDCLASSEXA) == 4 * grammar::classinfounits, "the wc: line's units");
#else
static_assert(sizeof(WNDCLASSEXA) == 4 * grammar::classinfounits64, "the wc: line's units");
#endif

constexpr std::size_t windowrecordsize = sizeof(WINDOWINFO);
constexpr std::size_t classrecordsize = sizeof(WNDCLASSEXA);
constexpr int atombuffersize = 1024;

// Resizes the buffer (added bytes are zero) and sets the record's cbSize to the whole size.
void sizebuffer(bytevector& buffer, std::size_t size) {
    buffer.resize(size);
    std::uint32_t cbsize = static_cast<std::uint32_t>(size);
    // cbSize is the first member of both records, so writing at offset 0 suits either; the size
    // must be at least 4.
    std::memcpy(buffer.data(), &cbsize, sizeof cbsize);
}

// Copying avoids reading a record through a cast byte pointer; the buffer must hold at least
// sizeof(record) bytes.
template <typename record> record readrecord(const bytevector& buffer) {
    record r;
    std::memcpy(&r, buffer.data(), sizeof r);
    return r;
}

BOOL querywindow(HWND window, bytevector& buffer) {
    return GetWindowInfo(window, reinterpret_cast<PWINDOWINFO>(buffer.data()));
}

BOOL queryclass(ATOM atom, bytevector& buffer) {
    return GetClassInfoExA(nullptr, MAKEINTATOM(atom),
                           reinterpret_cast<LPWNDCLASSEXA>(buffer.data()));
}

// The extra bytes behind a record, at most as many as the buffer holds.
std::string extrabytes(const bytevector& buffer, std::size_t recordsize, int count) {
    // The buffer must be no shorter than the record, or this unsigned subtraction wraps. With a
    // 68-byte buffer and a 60-byte record, a count of 12 is cut to 8, and a negative count gives
    // 0.
    std::size_t behind = buffer.size() - recordsize;
    std::size_t n = count < 0 ? 0 : static_cast<std::size_t>(count);
    if (n > behind)
        n = behind;
    return hexdump(buffer.data() + recordsize, static_cast<int>(n), 1);
}

std::string classtext(unsigned atomwindowtype, const WNDCLASSEXA& record) {
    std::uintptr_t name = reinterpret_cast<std::uintptr_t>(record.lpszClassName);
    // The field holds either a string pointer or an atom in its low 16 bits, so a value such as
    // 0xC01A must not be read as a string.
    if (name > 0xFFFF)
        return stringformat(grammar::classnamedformat, atomwindowtype, record.lpszClassName);
    unsigned atom = static_cast<unsigned>(name);
    char atomname[atombuffersize] = {};
    // Zero means no name was found, and the text then carries the atom's number alone.
    if (GlobalGetAtomNameA(static_cast<ATOM>(atom), atomname, atombuffersize) == 0)
        return stringformat(grammar::classatomformat, atomwindowtype, atom);
    atomname[atombuffersize - 1] = 0;
    return stringformat(grammar::classatomnamedformat, atomwindowtype, atom, atomname);
}

} // namespace

std::string describewindow(HWND window) {
    DWORD processid = 0;
    DWORD threadid = GetWindowThreadProcessId(window, &processid);
    return describewindow(window, processid, threadid);
}

// The optional record is filled as soon as the first query succeeds, so it is set even when a
// later query fails, and left untouched when the first one fails.
std::string describewindow(HWND window, DWORD processid, DWORD threadid,
                           std::optional<WINDOWINFO>* record) {
    debugprint(grammar::idslineformat, handlevalue(window), static_cast<unsigned long>(processid),
               static_cast<unsigned long>(threadid));

    bytevector windowbuffer;
    sizebuffer(windowbuffer, windowrecordsize);
    if (!querywindow(window, windowbuffer)) {
        debugerror(grammar::windowinfoerror, handlevalue(window));
        return std::string(grammar::nowindowinfo);
    }
    debugprint(grammar::windowinfoformat, hexdumpvector(windowbuffer, 4).c_str());
    WINDOWINFO windowrecord = readrecord<WINDOWINFO>(windowbuffer);
    if (record != nullptr)
        *record = windowrecord;
    ATOM atom = windowrecord.atomWindowType;
    unsigned atomvalue = atom;

    bytevector classbuffer;
    sizebuffer(classbuffer, classrecordsize);
    if (!queryclass(atom, classbuffer)) {
        debugerror(grammar::classinfoerror, atomvalue);
        return std::string(grammar::noclassinfo);
    }
    debugprint(grammar::classinfoformat, hexdumpvector(classbuffer, 4).c_str());
    WNDCLASSEXA classrecord = readrecord<WNDCLASSEXA>(classbuffer);

    // Negative counts are no sizes; the platform never registers a class with them.
    int wndextra = classrecord.cbWndExtra;
    int clsextra = classrecord.cbClsExtra;
    if (wndextra > 0) {
        // For 8 extra bytes the buffer and its cbSize grow from 60 to 68; a count of zero skips
        // the second query and its line.
        sizebuffer(windowbuffer, windowrecordsize + static_cast<std::size_t>(wndextra));
        if (!querywindow(window, windowbuffer)) {
            debugerror(grammar::windowinfo2error, handlevalue(window));
            return std::string(grammar::nowindowinfo2);
        }
        debugprint(grammar::wndextraformat, static_cast<unsigned>(wndextra),
                   extrabytes(windowbuffer, windowrecordsize, wndextra).c_str());
    }
    if (clsextra > 0) {
        sizebuffer(classbuffer, classrecordsize + static_cast<std::size_t>(clsextra));
        if (!queryclass(atom, classbuffer)) {
            debugerror(grammar::classinfo2error, atomvalue);
            return std::string(grammar::noclassinfo2);
        }
        // Read again because both the printed count and the class text below use this copy. If the
        // count rose from 8 to 12 between the queries, 12 is printed with 8 bytes.
        classrecord = readrecord<WNDCLASSEXA>(classbuffer);
        // The refreshed record gives the count; no more bytes are shown than were asked for.
        debugprint(grammar::clsextraformat, static_cast<unsigned>(classrecord.cbClsExtra),
                   extrabytes(classbuffer, classrecordsize, classrecord.cbClsExtra).c_str());
    }
    return classtext(atomvalue, classrecord);
}
