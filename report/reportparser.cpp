// Reading a series of reports in chunks: the byte-order mark, the lines, and where one report
// ends and the next begins.
#include "grammar/grammar.h"
#include "report/lineforms.h"
#include "report/linesplitter.h"
#include "report/parser.h"
#include "report/report.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <istream>

namespace deskreport {

namespace {

// Lines with text read before the input is judged once, early: a large input that is no
// report is not read to its end.
constexpr std::size_t judgedafter = 4096;

// A report has hardly a line that is not one of its forms: fewer than one in four is no report.
bool fewplaced(std::size_t placed, std::size_t content) {
    return placed == 0 || placed < content / 4;
}

// A byte-order mark at the start of `bytes`: its length and encoding; 0 for none. `partial`
// says that the bytes are too few to tell.
std::size_t markat(std::string_view bytes, encoding& found, bool& partial) {
    struct mark {
        std::string_view bytes;
        encoding form;
    };
    static constexpr mark marks[] = {{"\xef\xbb\xbf", encoding::utf8bom},
                                     {"\xff\xfe", encoding::utf16le},
                                     {"\xfe\xff", encoding::utf16be}};
    partial = false;
    for (const mark& m : marks) {
        if (bytes.substr(0, m.bytes.size()) == m.bytes) {
            found = m.form;
            return m.bytes.size();
        }
        if (bytes.size() < m.bytes.size() && m.bytes.substr(0, bytes.size()) == bytes)
            partial = true;
    }
    return 0;
}

bool markbyte(char c) {
    return c == '\xef' || c == '\xff' || c == '\xfe';
}

// The first byte from `from` on that is beyond ASCII, or the size: sixty-four bytes at a time
// where the processor has SSE2 (their high bits gathered in one test), then sixteen; eight
// elsewhere.
std::size_t beyondascii(std::string_view bytes, std::size_t from) {
#ifdef __SSE2__
    while (from + 64 <= bytes.size()) {
        const __m128i* at = reinterpret_cast<const __m128i*>(bytes.data() + from);
        __m128i high = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                    _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        if (_mm_movemask_epi8(high) != 0)
            break;
        from += 64;
    }
    while (from + 16 <= bytes.size()) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
        int high = _mm_movemask_epi8(block);
        if (high != 0)
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
        from += 16;
    }
#endif
    constexpr std::uint64_t high = 0x8080808080808080u;
    while (from + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + from, 8);
        if ((word & high) != 0)
            break;
        from += 8;
    }
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80)
        ++from;
    return from;
}

// A mark followed by the start of a start line, in the mark's encoding: a file joined to one
// that a killed writer cut mid-line begins there.
const std::string& markedstart(encoding form) {
    auto make = [](encoding f) {
        std::string_view text = grammar::startprefix;
        std::string out = f == encoding::utf8bom   ? "\xef\xbb\xbf"
                          : f == encoding::utf16le ? "\xff\xfe"
                                                   : "\xfe\xff";
        for (char c : text) {
            if (f == encoding::utf16be)
                out += '\0';
            out += c;
            if (f == encoding::utf16le)
                out += '\0';
        }
        return out;
    };
    static const std::string forms[] = {make(encoding::utf8bom), make(encoding::utf16le),
                                        make(encoding::utf16be)};
    return forms[form == encoding::utf8bom ? 0 : form == encoding::utf16le ? 1 : 2];
}

// Whether a mark and a start line begin at `at`, or may begin there in bytes still to come.
bool markedstartat(std::string_view bytes, std::size_t at, bool& partial) {
    partial = false;
    for (encoding form : {encoding::utf8bom, encoding::utf16le, encoding::utf16be}) {
        std::string_view want = markedstart(form);
        std::string_view have = bytes.substr(at, want.size());
        if (have == want)
            return true;
        if (have.size() < want.size() && want.substr(0, have.size()) == have)
            partial = true;
    }
    return false;
}

// The next place where a mark may begin: behind a line end where the next byte may be the
// first of a mark (or the bytes end there), or mid-line where a mark and a start line follow. npos
// when there is none; `held` is where the bytes end in what may be such a mark and a start line, to
// be judged with the next chunk (npos when they do not).
std::size_t nextmarkplace(std::string_view bytes, encoding form, std::size_t& held) {
    held = std::string_view::npos;
    bool partial = false;
    if (form == encoding::utf16le || form == encoding::utf16be) {
        bool big = form == encoding::utf16be;
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            if (markbyte(bytes[at]) && markedstartat(bytes, at, partial))
                return at;
            if (partial && held == std::string_view::npos)
                held = at;
            char high = bytes[at + (big ? 0 : 1)], low = bytes[at + (big ? 1 : 0)];
            if (high != '\0' || low != '\n')
                continue;
            if (at + 2 == bytes.size() || markbyte(bytes[at + 2]))
                return at + 2;
        }
        return std::string_view::npos;
    }
    // A mark begins with a byte beyond ASCII: only where one is can a mark begin, at the start
    // of a line or before a start line. A report is mostly ASCII, so the search is short.
    for (std::size_t at = beyondascii(bytes, 0); at < bytes.size();
         at = beyondascii(bytes, at + 1)) {
        if (!markbyte(bytes[at]))
            continue;
        if ((at > 0 && bytes[at - 1] == '\n') || markedstartat(bytes, at, partial))
            return at;
        if (partial && held == std::string_view::npos)
            held = at;
    }
    // The bytes end at the end of a line: the next chunk may begin with a mark.
    if (!bytes.empty() && bytes.back() == '\n')
        return bytes.size();
    return std::string_view::npos;
}

// Text of a UTF-16 input, in UTF-8, on its way back to the bytes that the program wrote: the
// shell decoded them with the console's code page, so they are encoded back through it once
// it is known (the snapshot's codepages line names it; until it comes, the text waits).
class shellstage {
  public:
    explicit shellstage(std::uint32_t given) : given_(given) {}
    // The bytes to read of `text`; empty while the code page is not known yet.
    std::string push(std::string_view text) {
        if (page_ == notknown)
            return std::string(text);
        if (page_ != 0)
            return intocodepage(text, page_, unmapped);
        if (firstwide_ == std::string::npos) {
            std::size_t wide = 0;
            while (wide < text.size() && static_cast<unsigned char>(text[wide]) < 0x80)
                ++wide;
            if (wide < text.size())
                firstwide_ = waiting_.size() + wide;
        }
        waiting_.append(text);
        lookforpage();
        if (page_ != 0 || waiting_.size() >= waitingmost)
            return release();
        // ASCII is the same in every console code page: the lines read so far go on up to the
        // first character beyond it, and only the rest waits for the page.
        std::size_t ready = std::min(searched_, firstwide_);
        std::string out = waiting_.substr(0, ready);
        waiting_.erase(0, ready);
        searched_ -= ready;
        if (firstwide_ != std::string::npos)
            firstwide_ -= ready;
        return out;
    }
    // Everything that waits: through the page given, else as the shell wrote it.
    std::string release() {
        if (page_ == 0)
            page_ = given_ != 0 ? given_ : notknown;
        std::string text;
        text.swap(waiting_);
        searched_ = 0;
        firstwide_ = std::string::npos;
        if (page_ == notknown)
            return text;
        return intocodepage(text, page_, unmapped);
    }
    std::uint32_t page() const { return page_ == notknown ? 0 : page_; }
    std::size_t unmapped = 0;

  private:
    static constexpr std::uint32_t notknown = 0xffffffff;
    // A report whose snapshot is this far off is read with the page given.
    static constexpr std::size_t waitingmost = std::size_t{64} << 20;

    // Reads the whole lines that wait, up to the snapshot's codepages line. A report with no
    // snapshot (no extended section behind its global atoms) names no page: the waiting ends.
    void lookforpage() {
        while (page_ == 0) {
            std::size_t end = waiting_.find('\n', searched_);
            if (end == std::string::npos)
                return; // the line is not whole yet
            std::string_view line(waiting_.data() + searched_, end - searched_);
            searched_ = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line == grammar::globalatomsline) {
                inglobal_ = true;
                continue;
            }
            if (startswith(line, grammar::codepagesprefix)) {
                snapshotinfo snapshot;
                std::uint32_t ansi = 0;
                if (readsnapshotline(line, snapshot, ansi) && snapshot.hascodepages &&
                    consolecodepage(snapshot.oemcodepage))
                    page_ = snapshot.oemcodepage;
                continue;
            }
            if (inglobal_ && !line.empty() && !startswith(line, grammar::globalatomprefix)) {
                if (line != grammar::useratomsline)
                    page_ = given_ != 0 ? given_ : notknown;
                inglobal_ = false;
            }
        }
    }

    std::uint32_t given_;
    std::uint32_t page_ = 0;
    std::string waiting_;
    std::size_t searched_ = 0;                  // where the first line not yet read begins
    bool inglobal_ = false;                     // the lines read last are the global atoms
    std::size_t firstwide_ = std::string::npos; // the first byte beyond ASCII that waits
};

} // namespace

// The series: the input's encodings, its lines, and where one report ends and the next begins.
// It owns the line splitter and the parser of the current report, and hands the lines from
// the one to the other; the parser tells where a report begins inside it (`hasnext`).
class seriesstate {
  public:
    seriesstate(seriesparser::sink each, readoptions options, atomlinesink atoms)
        : each_(std::move(each)), options_(options), atoms_(std::move(atoms)) {}

    void feed(std::string_view chunk) {
        if (noreport_ || chunk.empty())
            return;
        if (held_.empty()) {
            scan(chunk, false);
            return;
        }
        std::string joined = held_ + std::string(chunk);
        held_.clear();
        scan(joined, false);
    }

    void finish() {
        if (!held_.empty() && !noreport_) {
            std::string last;
            last.swap(held_);
            scan(last, true);
        }
        endsegment();
        bool lineended = last_ == '\n';
        if (!noreport_)
            endlines();
        if (!noreport_ && fewplaced(placedbefore_ + current_.placed(), content_) && content_ > 0)
            noreport_ = true;
        endreport(splitter_.lines(), lineended || noreport_);
        while (current_.started())
            endreport(splitter_.lines(), lineended || noreport_);
    }

    std::size_t reports = 0;
    bool noreport_ = false;

  private:
    // Bytes of the input: a byte-order mark is looked for at its start and at the start of
    // every line; the bytes in between go on in the current encoding.
    void scan(std::string_view bytes, bool final) {
        while (!bytes.empty() && !noreport_) {
            bool partial = false;
            // A mark at the start of a line, but not on a line of a title, which may hold any
            // text; a mark that a start line follows, anywhere.
            if ((atlinestart_ && !current_.intitle()) || markedstartat(bytes, 0, partial)) {
                encoding form = encoding::plain;
                std::size_t mark = markat(bytes, form, partial);
                if (partial && !final) {
                    held_ = std::string(bytes);
                    return;
                }
                if (mark > 0) {
                    startsegment(form);
                    bytes.remove_prefix(mark);
                    continue;
                }
            }
            std::size_t held = std::string_view::npos;
            std::size_t place = nextmarkplace(bytes, input_, held);
            std::size_t upto = place != std::string_view::npos            ? place
                               : held != std::string_view::npos && !final ? held
                                                                          : bytes.size();
            pass(bytes.substr(0, upto), final);
            if (upto < bytes.size() && place == std::string_view::npos) {
                held_ = std::string(bytes.substr(upto)); // judged with the next chunk
                return;
            }
            bytes.remove_prefix(upto);
            atlinestart_ = place != std::string_view::npos;
        }
    }

    // A byte-order mark: the bytes from here on are in its encoding. A mark after the start of
    // the input begins a file joined to the one before, and so a report of its own.
    void startsegment(encoding form) {
        if (segmentbytes_ > 0) {
            endsegment();
            bool lineended = last_ == '\n';
            endlines();
            do
                endreport(splitter_.lines(), lineended);
            while (current_.started());
        }
        input_ = form;
        bool utf16 = form == encoding::utf16le || form == encoding::utf16be;
        utf16_ = utf16 ? std::make_unique<utf16decoder>(form == encoding::utf16be) : nullptr;
        shell_ = utf16 ? std::make_unique<shellstage>(options_.consolecodepage) : nullptr;
        segmentbytes_ = 0;
        atlinestart_ = true;
    }

    // The end of the bytes in the current encoding: what waits is read.
    void endsegment() {
        if (noreport_)
            return;
        if (utf16_) {
            std::string rest = utf16_->finish();
            if (!rest.empty())
                decoded(shell_->push(rest));
            decoded(shell_->release());
        }
    }

    void pass(std::string_view bytes, bool final) {
        if (bytes.empty())
            return;
        segmentbytes_ += bytes.size();
        if (!utf16_) {
            decoded(bytes);
            return;
        }
        // Whole units only, so that the marks are looked for at units.
        std::size_t whole = final ? bytes.size() : bytes.size() & ~std::size_t{1};
        if (whole < bytes.size())
            held_ = std::string(bytes.substr(whole));
        decoded(shell_->push(utf16_->feed(bytes.substr(0, whole))));
    }

    void decoded(std::string_view text) {
        if (text.empty() || noreport_)
            return;
        // A text report holds no NUL byte: this is a program file or other binary data. Once
        // the input is judged to be a report, it is not looked for any more.
        if (content_ < judgedafter && std::memchr(text.data(), '\0', text.size()) != nullptr) {
            noreport_ = true;
            return;
        }
        last_ = text.back();
        splitter_.feed(text);
        takelines();
    }

    // The lines of the text fed, one pass each; at the start of a line, the lines that repeat
    // a listing are taken in runs.
    void takelines() {
        linesplitter::line line;
        for (;;) {
            std::string_view ahead = splitter_.ahead();
            if (!ahead.empty()) {
                std::size_t lines = 0;
                std::size_t took = run(ahead, splitter_.lines() + 1, lines);
                if (took > 0)
                    splitter_.skip(took, lines);
            }
            if (!splitter_.next(line))
                return;
            online(line.text, line.number, line.cut);
        }
    }

    void endlines() {
        splitter_.finish();
        takelines();
    }

    void online(std::string_view line, std::size_t number, bool cut) {
        if (noreport_)
            return;
        bool newline = number != number_;
        number_ = number;
        if (newline && !line.empty() && ++content_ == judgedafter &&
            fewplaced(placedbefore_ + current_.placed(), content_))
            noreport_ = true;
        current_.online(line, number, cut);
        if (current_.hasnext())
            endreport(number, true);
    }

    // Lines that repeat a listing are taken in runs once the input is judged: none of them is
    // empty or begins a report.
    std::size_t run(std::string_view bytes, std::size_t number, std::size_t& lines) {
        if (noreport_ || content_ < judgedafter)
            return 0;
        std::size_t took = current_.replaylines(bytes, number, lines);
        if (lines > 0) {
            content_ += lines;
            number_ = number + lines - 1;
        }
        return took;
    }

    // Ends the current report; the lines that the parser found to be the next one's are read
    // into a new one.
    void endreport(std::size_t lastline, bool lineended) {
        report model = current_.finish(lastline, lineended);
        std::vector<numberedline> next = current_.takenext();
        // The parser's own records of the report (its windows by handle, the texts of their
        // listings) go before the facts are worked out: they are not needed for them.
        current_ = parserstate(&atoms_);
        placedbefore_ += model.placed;
        model.input = input_;
        if (shell_) {
            model.consolecodepage = shell_->page();
            model.unmapped = shell_->unmapped - unmappedbefore_;
            unmappedbefore_ = shell_->unmapped;
        }
        computefacts(model, textcodepage(model, nullptr));
        ++reports;
        each_(std::move(model));
        for (const auto& [text, number] : next)
            online(text, number, false);
    }

    seriesparser::sink each_;
    readoptions options_;
    atomlinesink atoms_;
    linesplitter splitter_;
    parserstate current_{&atoms_};
    std::string held_; // bytes that may begin a mark, or half a unit
    bool atlinestart_ = true;
    std::size_t segmentbytes_ = 0; // bytes read in the current encoding
    encoding input_ = encoding::plain;
    std::unique_ptr<utf16decoder> utf16_;
    std::unique_ptr<shellstage> shell_;
    std::size_t unmappedbefore_ = 0;
    char last_ = '\n';
    std::size_t number_ = 0;
    std::size_t content_ = 0;      // lines that are not empty
    std::size_t placedbefore_ = 0; // placed lines of the reports ended so far
};

seriesparser::seriesparser(sink each, readoptions options, atomlinesink atoms)
    : state_(std::make_unique<seriesstate>(std::move(each), options, std::move(atoms))) {}
seriesparser::~seriesparser() = default;

void seriesparser::feed(std::string_view chunk) {
    state_->feed(chunk);
}

void seriesparser::finish() {
    state_->finish();
}

std::size_t seriesparser::reports() const {
    return state_->reports;
}

bool seriesparser::noreport() const {
    return state_->noreport_;
}

reportparser::reportparser()
    : series_([this](report&& model) {
          last_ = std::move(model);
          ++count_;
      }) {}
reportparser::~reportparser() = default;

void reportparser::feed(std::string_view chunk) {
    series_.feed(chunk);
}

report reportparser::finish() {
    series_.finish();
    return std::move(last_);
}

report parsereport(std::string_view text) {
    reportparser parser;
    parser.feed(text);
    return parser.finish();
}

bool readseries(std::istream& in, seriesparser& parser) {
    std::string chunk;
    return readseries(in, parser, chunk);
}

bool readseries(std::istream& in, seriesparser& parser, std::string& chunk) {
    if (chunk.size() < seriesreadsize)
        chunk.resize(seriesreadsize);
    while (in && !parser.noreport()) {
        in.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
        std::streamsize got = in.gcount();
        if (got > 0)
            parser.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    if (in.bad())
        return false;
    parser.finish();
    return true;
}

bool readreport(std::istream& in, report& model) {
    std::size_t count = 0;
    seriesparser parser([&](report&& each) {
        model = std::move(each);
        ++count;
    });
    return readseries(in, parser);
}

} // namespace deskreport
