// desksnap-view trend [--json] [--html -o FILE] [--rows N|all] [--fail-within HOURS]
// [--by-host] SNAPSHOT...: the atom tables over a series of snapshots. Each argument is a
// report or a series; every whole report of each is read. A day of snapshots at one a minute is
// 1,440 files: they are read and summed up on several threads, each file whole on one, and
// taken in the order of the arguments.
#include "report/trend.h"
#include "view/commands.h"
#include "view/finite.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace deskreport {

namespace {

// The problems told on standard error over all the snapshots.
constexpr std::size_t problemstold = 20;
// The threads that read files at most.
constexpr unsigned readersmost = 8;

struct fileread {
    bool opened = false;  // false: it could not be opened, which ends the trend
    std::string messages; // for standard error, before the problems
    std::vector<std::string> problems;
    std::vector<snapshotsummary> snapshots;
    std::optional<codepage> page; // of its first report
};

// What a reading thread keeps from one file to the next: the names of the atoms it has read,
// and the piece of the file being read.
struct readerstate {
    atomcollector atoms;
    std::string chunk;
};

// Every whole report of `path`, summed up. A file that holds none, and a report that was cut
// before its end, are left out with a message. The atoms go straight to the survey as they are
// read: no report keeps its names.
fileread readsnapshots(const std::string& path, const viewsettings& settings, readerstate& state) {
    fileread read;
    std::ostringstream messages;
    std::ifstream file;
    std::istream* in = openreport(path, file, messages);
    if (in == nullptr) {
        read.messages = messages.str();
        return read;
    }
    read.opened = true;
    std::size_t reports = 0;
    seriesparser parser(
        [&](report&& each) {
            if (each.placed == 0) {
                state.atoms.clear();
                return;
            }
            ++reports;
            if (each.cut) {
                state.atoms.clear();
                tell(messages) << path << ": report " << reports
                               << " is cut before its end, left out of the trend\n";
                return;
            }
            for (const problem& p : each.problems)
                read.problems.push_back(std::string(programprefix) + path + ':' +
                                        std::to_string(p.line) + ": " + p.text + '\n');
            if (!read.page)
                read.page = modelcodepage(each, settings);
            read.snapshots.push_back(summarizesnapshot(each, state.atoms, path, reports));
        },
        {}, state.atoms.sink());
    bool readable = readseries(*in, parser, state.chunk);
    state.atoms.clear(); // what a report that never ended took
    if (!readable)
        tell(messages) << path << ": cannot read the file, left out of the trend\n";
    else if (parser.noreport() || reports == 0)
        tell(messages) << path << ": not a report of desksnap (empty, or other "
                       << "text), left out of the trend\n";
    read.messages = messages.str();
    return read;
}

// The files read on several threads, each whole on one, and handed over in the order of the
// arguments; the readers stay at most `ahead` files ahead of the one taken, so that what is
// held waits for a few files only. Standard input is read on the taking thread.
class filereader {
  public:
    filereader(const std::vector<std::string>& paths, const viewsettings& settings,
               unsigned threads)
        : paths_(paths), settings_(settings), reads_(paths.size()), done_(paths.size(), false),
          states_(threads) {
        for (unsigned t = 0; t < threads; ++t)
            running_.emplace_back([this, t] { read(states_[t]); });
    }
    ~filereader() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            next_ = paths_.size();
        }
        wake_.notify_all();
        for (std::thread& t : running_)
            t.join();
    }
    // The read of file `i`, taken in order from 0.
    fileread take(std::size_t i) {
        fileread read;
        if (paths_[i] == "-") {
            read = readsnapshots(paths_[i], settings_, own_);
        } else {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return done_[i]; });
            read = std::move(reads_[i]);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken_ = i + 1;
        }
        wake_.notify_all();
        return read;
    }

  private:
    static constexpr std::size_t ahead = 256;
    void read(readerstate& state) {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return next_ >= paths_.size() || next_ < taken_ + ahead; });
                if (next_ >= paths_.size())
                    return;
                i = next_++;
            }
            fileread read;
            if (paths_[i] != "-")
                read = readsnapshots(paths_[i], settings_, state);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                reads_[i] = std::move(read);
                done_[i] = true;
            }
            wake_.notify_all();
        }
    }
    const std::vector<std::string>& paths_;
    const viewsettings& settings_;
    std::vector<fileread> reads_;
    std::vector<bool> done_;
    std::vector<readerstate> states_; // one per thread, never moved
    readerstate own_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t next_ = 0, taken_ = 0;
    std::vector<std::thread> running_;
};

// The snapshots by host. Those that name no computer (a plain report has no snapshot section)
// join every host: those of the hosts seen so far as they come, and those before the first
// named snapshot are where every host's trend begins.
class hostbuilders {
  public:
    void add(snapshotsummary&& s) {
        if (s.snapshot.host.empty()) {
            for (auto& [host, builder] : hosts_)
                if (!host.empty())
                    builder.add(snapshotsummary(s));
            hosts_[""].add(std::move(s));
            return;
        }
        auto [at, added] = hosts_.try_emplace(s.snapshot.host);
        if (added) {
            if (!prefix_)
                prefix_ = hosts_[""];
            at->second = *prefix_;
            ++named_;
        }
        at->second.add(std::move(s));
    }
    // The named hosts with their snapshots, or the unnamed snapshots alone without one.
    std::vector<std::pair<std::string, trendbuilder*>> hosts() {
        std::vector<std::pair<std::string, trendbuilder*>> out;
        for (auto& [host, builder] : hosts_)
            if (!host.empty() || named_ == 0)
                out.emplace_back(host, &builder);
        return out;
    }

  private:
    std::map<std::string, trendbuilder> hosts_;
    std::size_t named_ = 0;
    std::optional<trendbuilder> prefix_; // the unnamed snapshots before the first named one
};

// The tables projected full within `hours`, or full now, as lines for standard error.
std::string fullwithin(const trend& t, const std::string& host, const std::string& given) {
    const double hours = std::stod(given);
    std::string lines;
    for (const trendtable& table : t.tables) {
        if (!table.fullinhours || *table.fullinhours > hours)
            continue;
        lines += std::string(programprefix) + (host.empty() ? "" : host + ": ") +
                 atomtablename(table.table) + " atoms: " + projectiontext(table) + ", within " +
                 given + " hours\n";
    }
    return lines;
}

} // namespace

void addtrendcommand(CLI::App& app, viewsettings& settings) {
    struct arguments {
        std::vector<std::string> paths;
        bool json = false, html = false, byhost = false;
        std::string rows = std::to_string(trendrows);
        std::string failtext; // HOURS as given, to say as given
        outputtarget target;
    };
    auto given = std::make_shared<arguments>();
    CLI::App* command = app.add_subcommand(
        "trend", "the atom tables over snapshots: counts per table, when each would be full, the "
                 "groups that grow, and who uses them");
    command
        ->add_option("SNAPSHOT", given->paths,
                     "reports or series of reports (several in one file), in any order; - for "
                     "standard input")
        ->required();
    auto* json = command->add_flag("--json", given->json, "write the trend as JSON");
    command->add_flag("--html", given->html, "write the trend as one page that opens offline")
        ->excludes(json);
    addoutputoption(command, given->target);
    command
        ->add_option("--rows", given->rows,
                     "rows of the text's time table, spread over the series; all for every one")
        ->type_name("N|all")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                std::size_t rows = 0;
                if (text == "all" || (CLI::detail::lexical_cast(text, rows) && rows > 0))
                    return {};
                return "N must be a whole number of 1 or more, or all (not " + text + ")";
            },
            "", "rows"));
    command
        ->add_option("--fail-within", given->failtext,
                     "exit 1 when a table is full, or is projected full within HOURS")
        ->type_name("HOURS")
        ->check(finitenumber(0, std::numeric_limits<double>::max(),
                             "HOURS must be a number of 0 or more"));
    command->add_flag("--by-host", given->byhost,
                      "one trend per computer the snapshots name, the soonest full first");
    setaction(command, settings, [&settings, given] {
        unsigned threads = std::min(std::max(1u, std::thread::hardware_concurrency()), readersmost);
        hostbuilders builders;
        std::size_t told = 0, snapshots = 0;
        std::optional<codepage> page;
        filereader reader(given->paths, settings, threads);
        for (std::size_t i = 0; i < given->paths.size(); ++i) {
            fileread read = reader.take(i);
            std::cerr << read.messages;
            if (!read.opened)
                return 2;
            for (const std::string& problem : read.problems)
                if (told++ < problemstold)
                    std::cerr << problem;
            // The texts are in the code page of the first report (or of --codepage).
            if (!page)
                page = read.page;
            for (snapshotsummary& s : read.snapshots) {
                ++snapshots;
                builders.add(std::move(s));
            }
        }
        if (told > problemstold)
            tell() << told - problemstold << " more problems\n";
        if (snapshots == 0) {
            tell() << "no snapshot to read\n";
            return 2;
        }
        std::vector<std::pair<std::string, trendbuilder*>> hosts = builders.hosts();
        if (!given->byhost && hosts.size() > 1) {
            auto most = std::max_element(hosts.begin(), hosts.end(), [](auto& a, auto& b) {
                return a.second->size() < b.second->size();
            });
            tell() << "the snapshots come from " << hosts.size() << " computers; this trend is of "
                   << printabletext(most->first, codepage::utf8) << ", which has the most ("
                   << most->second->size() << "); --by-host gives one trend per computer\n";
            hosts = {*most};
        }
        std::vector<hosttrend> trends;
        for (auto& [host, builder] : hosts)
            trends.push_back({host, builder->finish()});
        rankhosts(trends);
        std::size_t rows = given->rows == "all" ? 0 : std::stoul(given->rows);
        outputtarget target = given->target;
        target.binary = given->html; // the page goes out byte for byte
        int written = writeoutput(target, [&](std::ostream& out) {
            if (given->byhost && given->json)
                writehostsjson(out, trends, *page);
            else if (given->byhost && !given->html)
                writehoststext(out, trends, *page, rows);
            else if (given->html)
                writetrendpage(out, trends.front().t, *page);
            else if (given->json)
                writetrendjson(out, trends.front().t, *page);
            else
                writetrend(out, trends.front().t, *page, rows);
            return 0;
        });
        if (written != 0 || given->failtext.empty())
            return written;
        int status = 0;
        for (const hosttrend& h : trends) {
            std::string lines = fullwithin(h.t, given->byhost ? h.host : "", given->failtext);
            if (!lines.empty()) {
                std::cerr << lines;
                status = 1;
            }
        }
        return status;
    });
}

} // namespace deskreport
