// Reading a series of reports in chunks: the byte-order mark, the lines, and where one report
// ends and the next begins.
#include "report/linesplitter.h"
#include "report/parser.h"
#include "report/report.h"
#include "report/utf16.h"

#include <cstring>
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

} // namespace

class seriesstate {
  public:
    explicit seriesstate(seriesparser::sink each)
        : each_(std::move(each)),
          splitter_([this](std::string_view line, std::size_t number,
                           bool cut) { online(line, number, cut); },
                    [this](std::string_view bytes, std::size_t number, std::size_t& lines) {
                        return run(bytes, number, lines);
                    }) {}

    void feed(std::string_view chunk) {
        if (noreport_ || chunk.empty())
            return;
        if (!started_) {
            head_.append(chunk);
            if (head_.size() < 3)
                return;
            start();
            return;
        }
        if (utf16_)
            decoded(utf16_->feed(chunk));
        else
            decoded(chunk);
    }

    void finish() {
        if (!started_)
            start();
        if (utf16_ && !noreport_)
            decoded(utf16_->finish());
        bool lineended = last_ == '\n';
        if (!noreport_)
            splitter_.finish();
        if (!noreport_ && fewplaced(placedbefore_ + current_.placed(), content_) && content_ > 0)
            noreport_ = true;
        endreport(splitter_.lines(), lineended || noreport_);
    }

    std::size_t reports = 0;
    bool noreport_ = false;

  private:
    void start() {
        started_ = true;
        std::string head;
        head.swap(head_);
        std::string_view bytes = head;
        if (bytes.substr(0, 3) == "\xef\xbb\xbf") {
            input_ = encoding::utf8bom;
            bytes.remove_prefix(3);
        } else if (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff") {
            bool big = bytes[0] == '\xfe';
            input_ = big ? encoding::utf16be : encoding::utf16le;
            utf16_ = std::make_unique<utf16decoder>(big);
            bytes.remove_prefix(2);
        }
        if (!bytes.empty() && utf16_)
            decoded(utf16_->feed(bytes));
        else if (!bytes.empty())
            decoded(bytes);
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
    }

    void online(std::string_view line, std::size_t number, bool cut) {
        if (noreport_)
            return;
        bool newline = number != number_;
        number_ = number;
        if (newline && !line.empty()) {
            if (++content_ == judgedafter && fewplaced(placedbefore_ + current_.placed(), content_))
                noreport_ = true;
            if (current_.startsnext(line))
                endreport(number - 1, true);
        }
        current_.online(line, number, cut);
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

    void endreport(std::size_t lastline, bool lineended) {
        report model = current_.finish(lastline, lineended);
        placedbefore_ += model.placed;
        model.input = input_;
        computefacts(model, textcodepage(model, nullptr));
        current_ = parserstate();
        ++reports;
        each_(std::move(model));
    }

    seriesparser::sink each_;
    linesplitter splitter_;
    parserstate current_;
    bool started_ = false;
    std::string head_;
    encoding input_ = encoding::plain;
    std::unique_ptr<utf16decoder> utf16_;
    char last_ = '\n';
    std::size_t number_ = 0;
    std::size_t content_ = 0;      // lines that are not empty
    std::size_t placedbefore_ = 0; // placed lines of the reports ended so far
};

seriesparser::seriesparser(sink each) : state_(std::make_unique<seriesstate>(std::move(each))) {}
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
    std::string chunk(1 << 20, '\0');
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
