// The streaming reader of a report: bytes in, one model out. Lines are placed one at a time
// into the window blocks they belong to; a window that the report lists again is compared byte
// for byte with its first listing, and its lines are not parsed again. The series reader cuts
// the input into lines and into reports.
#pragma once

#include "report/lineforms.h"
#include "report/model.h"
#include "report/report.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace deskreport {

// A report's start line (`grammar::startlineformat` without its line end); gives its time.
bool readstartline(std::string_view line, std::string* time);
// Where a start line begins that a cut text runs into on the same line (a killed writer
// stopped mid-line and the next run went on behind it); npos when the line ends in none.
std::size_t gluedstart(std::string_view line);

// A line of the input and its number.
using numberedline = std::pair<std::string, std::size_t>;

class parserstate {
  public:
    // `atoms`: where the atom lines go instead of the model's lists (see `atomlinesink`);
    // none, or an empty one: into the lists.
    explicit parserstate(const atomlinesink* atoms = nullptr) : atoms_(atoms) {}
    // A line of the input (no line end), its number in the input, and whether the line limit
    // cut it.
    void online(std::string_view line, std::size_t number, bool cut);
    // `lastline` is the number of the report's last line; `lineended` says whether the input
    // ended that line (false only for the last report of an input that was cut).
    report finish(std::size_t lastline, bool lineended);
    std::size_t placed() const { return model_.placed; }
    // The lines that belong to the next report: from a start line that came inside this one
    // (behind a cut text, or among the lines of a title that no ids line closed) on. Whoever
    // feeds the lines ends this report and gives them to the next one.
    bool hasnext() const { return !next_.empty(); }
    bool intitle() const { return intitle_; }    // inside a title that may run over lines
    bool started() const { return first_ != 0; } // a line of the report has come
    std::vector<numberedline> takenext() { return std::move(next_); }
    // Takes the whole lines at the start of `bytes` that repeat the current listing, as
    // online() would; gives the bytes taken and (in `lines`) how many lines. `number` is the
    // number of the first line.
    std::size_t replaylines(std::string_view bytes, std::size_t number, std::size_t& lines);

  private:
    // The line is the first of the next report of a series.
    // `startline`: the line is a start line. Keeps the lead of a first top-level window line.
    bool startsnext(std::string_view line, bool startline);
    enum class section { tree, local, global, useratoms, processes, windows, snapshot };
    struct block {
        bool children;
        std::uint32_t handle;
        std::uint32_t count = 0;     // windows or properties listed in it so far
        std::uint32_t lastchild = 0; // the window listed last in it
    };
    struct listing {
        bool active = false;
        bool first = false;
        std::size_t window = 0;
        // The texts that a listing is compared by (see relisting.cpp): gathered in a first
        // listing; in a later one, compared with the first one's as they come (`held`), or
        // gathered to be compared by digest when the first one's texts were let go.
        std::string texts;
        bool held = false;
        std::size_t cursor = 0;
        bool differs = false;
    };

    void place(std::string_view line, bool cut);
    void placeatomline(std::string_view body);
    void keepatom(atomtable table, std::uint16_t index, std::string_view name);
    bool placeextended(std::string_view body);
    void placeextendedline(std::string_view body);
    bool placesection(std::string_view body);
    void placewindowlead(std::string_view body, std::size_t indent);
    void placewindowline(const windowlead& lead, std::size_t indent);
    void placedescription(std::string_view body);
    void placeerror(std::string_view body);
    void placeheader(std::string_view body, bool children);
    void placeproperty(std::string_view body, bool cut);
    void placecloser();
    void endtitle(bool closed);
    void releasetitle(); // no ids line in reach: the held lines are read again as what they are
    // A line of the title ends in a start line, and a later one is a window line of `handle`:
    // the next report's listing of the window, which a killed writer cut into the title.
    bool relistedbehindstart(std::uint32_t handle) const;
    void endlisting();
    void closeblocks(const char* where);
    void attacherror(std::size_t window, std::string text, bool fromlisting);
    void digest(std::string_view text); // a text of the current listing
    bool replay(std::string_view line, bool cut);
    bool repeats(std::string_view text);
    std::size_t blockline(const char* body, const char* end, std::uint32_t handle,
                          std::size_t indent);
    std::size_t taken(const char* start, const char* line, std::size_t number, std::size_t lines);
    // A run of lines that a later listing took, kept to take the next listing's run whole.
    struct runline {
        enum form : std::uint8_t { exact, indented, indexed } kind;
        std::uint32_t lines; // whole lines in `size` (several only for exact ones)
        std::uint32_t at, size;
        std::uint32_t ending; // the bytes of the line end at the end of `size`
        std::uint32_t indent; // of the line taken
    };
    // A run as a listing `shift` blanks deeper than the kept one gave it, without the digits
    // of its indexes: where they go is `holes`.
    struct shiftedrun {
        std::ptrdiff_t shift = 0;
        std::string bytes;
        std::vector<std::uint32_t> holes;
    };
    struct run {
        std::size_t from = 0, to = 0; // the cursor in the first listing's texts
        std::size_t lines = 0;
        std::vector<runline> parts;
        std::string bytes;
        std::vector<shiftedrun> shifted;
    };
    // The ids line at the start of `bytes` when it closes the current title as online()
    // would: the bytes taken, with the line end; 0 when it does not.
    std::size_t closetitle(std::string_view bytes, std::size_t number);
    const char* takerun(run& kept, const char* line, const char* end, std::size_t& lines);
    // One line that replaylines() takes: its length with its line end, 0 when it is not
    // taken; the form of its part of a kept run, where that part begins, and whether the line
    // opens (1) or closes (-1) a properties block.
    const char* takeshifted(const shiftedrun& again, const char* line, const char* end);
    std::size_t replayline(const char* line, const char* end, runline& part, const char*& from,
                           int& opened);
    void startlisting(std::size_t window, bool first);
    void keeplisting();
    void letgotexts();
    window* current();
    void problem(std::string text);
    void unplaced(std::string_view line, const char* what);

    report model_;
    const atomlinesink* atoms_ = nullptr;
    std::size_t first_ = 0; // the number of the report's first line
    std::size_t number_ = 0;
    std::size_t seen_ = 0; // the number of the last line that came
    // The lead of the current line as startsnext() read it, and where the line begins.
    windowlead toplead_;
    const char* topleadat_ = nullptr;
    section section_ = section::tree;
    bool extended_ = false, ended_ = false; // an extended section seen; its end line seen
    unsigned sawextended_ = 0;              // bits of the extended sections seen
    bool sawlocal_ = false, sawglobal_ = false;
    std::unordered_map<std::uint32_t, std::size_t> byhandle_;
    // The texts of the first listing of each window, while a later listing may still come
    // (until the next top-level window), and their digest after that.
    std::vector<std::string> firsttexts_;
    std::vector<std::uint64_t> digests_;
    std::vector<std::size_t> heldtexts_; // the windows whose texts are held
    // Where the title begins in the texts of each window's first listing, when its ids line
    // closed it (the ids line is the text behind it); npos otherwise.
    std::vector<std::size_t> titleat_;
    // The runs kept of each window, one for each text that a run began at, while its texts
    // are held.
    std::unordered_map<std::size_t, std::vector<run>> runs_;
    std::unordered_set<std::string> attached_; // window index and text of each error attached
    std::vector<block> blocks_;
    block top_{true, 0};
    listing listing_;
    // A title with line breaks runs on until the ids line of its window.
    bool intitle_ = false;
    std::string title_;
    std::vector<numberedline> titlelines_; // lines and their numbers
    std::size_t titleline_ = 0;            // the number of the window line
    std::size_t titlebytes_ = 0;
    // The error report of a child enumeration runs over two lines.
    bool inerror_ = false;
    std::string errorhead_;
    std::uint32_t errorhandle_ = 0;
    // The next report's lines, and whether this one's last line was cut by its start line.
    std::vector<numberedline> next_;
    bool nextcut_ = false;
};

} // namespace deskreport
