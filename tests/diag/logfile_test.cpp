// The log file: its path, text-by-text appends, the lock between threads, silent failures.
#include "diag/state.h"
#include "support/capture.h"
#include "support/threads.h"
#include "text/text.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// The text as the file stores it: in text mode on Windows each "\n" is stored as "\r\n".
std::string stored(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

// The tests of this file run in the temporary directory.
struct intemporarydirectory {
    std::filesystem::path saved = std::filesystem::current_path();
    intemporarydirectory() {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    }
    ~intemporarydirectory() { std::filesystem::current_path(saved); }
};

// The files of a test's name: its own and the ones that the test makes by a suffix.
std::vector<std::string> filesof(const std::string& name) {
    std::vector<std::string> all = {std::string(logfolder) + name};
    for (const char* suffix : {"-a", "-b", "-on", "-other", "-second"})
        all.push_back(all.front() + suffix);
    return all;
}

// A name whose files are none of them there. A file that a killed writer left open cannot be
// removed until its process ends, and is left behind then; a test that began with it would
// take it for a text of its own under way, and end its writer at any point. So a name that
// still has such a file is passed over, and the files of earlier runs are removed on the way.
std::string freshname(const std::string& base) {
    std::string found;
    for (int number = 0;; ++number) {
        std::string name = number == 0 ? base : base + "-" + std::to_string(number);
        bool existed = false, left = false;
        for (const std::string& file : filesof(name)) {
            std::error_code error;
            if (!std::filesystem::exists(file, error))
                continue;
            existed = true;
            std::remove(file.c_str());
            left = left || std::filesystem::exists(file, error);
        }
        if (found.empty() && !left)
            found = name;
        if (!existed)
            return found;
    }
}

struct logfixture : ::testing::Test {
    intemporarydirectory folder;
    quietdiag quiet;
    std::string name = freshname("desksnap-log-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = std::string(logfolder) + name;
    // Also after a failed test, so that no file is left behind.
    void TearDown() override {
        debugsetlogfile(nullptr);
        for (const std::string& file : filesof(name))
            std::remove(file.c_str());
    }
};

TEST_F(logfixture, PathIsTheCurrentDirectoryAndTheName) {
    debugsetlogfile(name.c_str());
    EXPECT_EQ(std::string(logpath), path);
    EXPECT_TRUE(debugflags & debugtologfile);
    EXPECT_NE(logmutex, nullptr);
    debugsetlogfile(nullptr);
    EXPECT_EQ(std::string(logpath), "");
    EXPECT_EQ(logmutex, nullptr);
    EXPECT_FALSE(debugflags & debugtologfile);
}

TEST_F(logfixture, LongNamesAreCutTo260Characters) {
    std::string longname(300, 'n');
    debugsetlogfile(longname.c_str());
    EXPECT_EQ(std::string(logpath), logfolder + longname.substr(0, 258));
}

TEST_F(logfixture, OffWithoutALogFileLeavesThePathEmpty) {
    debugsetlogfile(nullptr);
    EXPECT_EQ(logmutex, nullptr);
    EXPECT_EQ(std::string(logpath), "");
}

TEST_F(logfixture, EveryTextIsInTheFileAsSoonAsItIsWritten) {
    debugsetlogfile(name.c_str());
    debugprint("first line\n");
    EXPECT_EQ(readbinary(path), stored("first line\n"));
    debugprint("second %d", 2);
    EXPECT_EQ(readbinary(path), stored("first line\nsecond 2"));
    // A second name replaces the first; the old file keeps what it has.
    std::string other = name + "-other";
    debugsetlogfile(other.c_str());
    debugprint("elsewhere");
    EXPECT_EQ(readbinary(logfolder + other), "elsewhere");
    EXPECT_EQ(readbinary(path), stored("first line\nsecond 2"));
    std::remove((logfolder + other).c_str());
}

TEST_F(logfixture, AnUnopenableFileIsSkippedAndTriedAgain) {
    std::string missingdir = "no-such-directory-" + std::to_string(GetCurrentProcessId()) + "/x";
    debugsetlogfile(missingdir.c_str());
    recordingsink sink;
    debugsetsink(&sink);
    debugprint("lost");
    debugprint("also lost");
    EXPECT_EQ(sink.texts.size(), 2u);
    debugsetlogfile(name.c_str());
    debugprint("kept");
    EXPECT_EQ(readbinary(path), "kept");
}

TEST_F(logfixture, ThreadsLeaveWholeTextsNoneInterleaved) {
    debugsetlogfile(name.c_str());
    const int threads = 8, texts = 1000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < texts; ++i)
                debugprint("thread %d text %04d %s\n", t, i, "abcdefghijklmnopqrstuvwxyz");
        });
    for (auto& w : workers)
        w.join();
    std::string content = readbinary(path);
    std::istringstream lines(content);
    std::string line;
    std::set<std::string> seen;
    int count = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int t = -1, i = -1;
        char tail[64] = {0};
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d text %d %63s", &t, &i, tail), 3) << line;
        ASSERT_EQ(std::string(tail), "abcdefghijklmnopqrstuvwxyz") << line;
        seen.insert(line);
        ++count;
    }
    EXPECT_EQ(count, threads * texts);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * texts));
}

// The file's lines, each without its line end.
std::vector<std::string> filelines(const std::string& path) {
    std::istringstream lines(readbinary(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The body of the text that writer `t` writes as its i-th: long enough to leave the runtime in
// several writes (its buffer holds 4096 bytes), and different in every text, so that a piece of
// one inside another shows.
std::string longbody(int t, int i, std::size_t size) {
    std::string body(size, static_cast<char>('a' + t));
    for (std::size_t at = 0; at < body.size(); at += 1000)
        body[at] = static_cast<char>('0' + (i + static_cast<int>(at / 1000)) % 10);
    return body;
}

TEST_F(logfixture, LongTextsOfThreadsStayWhole) {
    debugsetlogfile(name.c_str());
    const int threads = 8, texts = 40;
#ifndef _WIN32
    // Every text passes through the log mutex, owned by one thread at a time.
    std::atomic<int> owners{0}, owned{0}, overlaps{0};
    HANDLE logged = logmutex;
    posixsetmutexobserver([&](HANDLE mutex, const char* event) {
        if (mutex != logged)
            return;
        if (std::string(event) == "owned") {
            ++owned;
            if (++owners > 1)
                ++overlaps;
        } else if (std::string(event) == "released") {
            --owners;
        }
    });
#endif
    std::vector<std::function<void()>> writers;
    for (int t = 0; t < threads; ++t)
        writers.push_back([t] {
            for (int i = 0; i < texts; ++i)
                debugprint("%d %04d %s\n", t, i, longbody(t, i, 16000).c_str());
        });
    runthreads(writers, "writers of long texts");
#ifndef _WIN32
    posixsetmutexobserver(nullptr);
    EXPECT_EQ(owned.load(), threads * texts);
    EXPECT_EQ(overlaps.load(), 0);
#endif
    std::set<std::pair<int, int>> seen;
    for (const std::string& line : filelines(path)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d ", &t, &i), 2) << line.substr(0, 40);
        ASSERT_EQ(line, stringformat("%d %04d ", t, i) + longbody(t, i, 16000))
            << line.substr(0, 40);
        EXPECT_TRUE(seen.insert({t, i}).second) << line.substr(0, 40);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * texts));
}

TEST_F(logfixture, ASecondNameClosesTheFirstMutex) {
    debugsetlogfile(name.c_str());
    HANDLE first = logmutex;
    std::string other = name + "-second";
    debugsetlogfile(other.c_str());
    HANDLE second = logmutex;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The second mutex is free for the writers, and closed with the log.
    debugprint("to the second");
    EXPECT_EQ(readbinary(logfolder + other), "to the second");
    debugsetlogfile(nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_FAILED);
}

// A thread that ends while it owns the log mutex abandons it; the next writer owns it then,
// skips its text, since the file may hold half a text, and gives it up for every later one.
TEST_F(logfixture, AnAbandonedMutexBlocksNoWriter) {
    debugsetlogfile(name.c_str());
    HANDLE mutex = logmutex;
    runthreads({[mutex] { WaitForSingleObject(mutex, INFINITE); }}, "the owner that ends");
    debugprint("skipped");
    runthreads({[] { debugprint("from another thread"); }}, "a writer after the abandonment");
    debugprint(", again");
    EXPECT_EQ(readbinary(path), "from another thread, again");
    // An abandoned mutex does not hold up switching the log off either.
    runthreads({[mutex] { WaitForSingleObject(mutex, INFINITE); }}, "the owner that ends");
    runthreads({[] { debugsetlogfile(nullptr); }}, "switching off");
    EXPECT_EQ(logmutex, nullptr);
}

// The size of a file, or 0 when it cannot be read.
long filesize(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// Eight writers go on while the log is switched 1,000 times: off, on, to a second name and to
// the same name again. No thread hangs; every text is whole in exactly one of the two files or
// in none; once the log is off, no file grows.
TEST_F(logfixture, SwitchingTheLogUnderWritersHangsNobody) {
    const int threads = 8, switches = 1000;
    std::string names[2] = {name + "-a", name + "-b"};
    std::string paths[2] = {logfolder + names[0], logfolder + names[1]};
#ifndef _WIN32
    // No log mutex is closed while a thread waits for it.
    std::mutex observed;
    std::map<HANDLE, int> waiting;
    int closedunderwaiter = 0;
    posixsetmutexobserver([&](HANDLE mutex, const char* event) {
        std::lock_guard<std::mutex> hold(observed);
        std::string what = event;
        if (what == "waiting")
            ++waiting[mutex];
        else if (what == "owned" && waiting[mutex] > 0)
            --waiting[mutex];
        else if (what == "closed" && waiting[mutex] > 0)
            ++closedunderwaiter;
    });
#endif
    auto bothsizes = [&] { return filesize(paths[0]) + filesize(paths[1]); };
    std::atomic<bool> stop{false};
    std::atomic<int> started{0}, grewwhileoff{0};
    std::vector<std::function<void()>> bodies;
    for (int t = 0; t < threads; ++t)
        bodies.push_back([t, &stop, &started] {
            // Every thread lets the others run after each step, so that writers and switches
            // mix also where threads take turns, as under valgrind.
            for (int i = 0; !stop; ++i) {
                debugprint("writer %d text %06d %s\n", t, i, longbody(t, i, 6000).c_str());
                if (i == 0)
                    ++started;
                std::this_thread::yield();
            }
        });
    bodies.push_back([&] {
        // The log is on until every writer has written a text; then by turns b (a second
        // name), off, a (on again), a (the same name again), b, off, a, a, ...
        while (started < threads)
            std::this_thread::yield();
        const char* const turns[4] = {names[1].c_str(), nullptr, names[0].c_str(),
                                      names[0].c_str()};
        for (int k = 0; k < switches; ++k) {
            debugsetlogfile(turns[k % 4]);
            std::this_thread::yield();
            if (turns[k % 4] == nullptr) {
                long before = bothsizes();
                std::this_thread::yield();
                if (bothsizes() != before)
                    ++grewwhileoff;
            }
        }
        stop = true;
    });
    debugsetlogfile(names[0].c_str());
    runthreads(bodies, "writers while the log is switched");
    EXPECT_EQ(grewwhileoff.load(), 0);
    // Switched on and left alone, every writer is heard again.
    debugsetlogfile(names[0].c_str());
    std::vector<std::function<void()>> finals;
    for (int t = 0; t < threads; ++t)
        finals.push_back([t] { debugprint("writer %d done\n", t); });
    runthreads(finals, "writers after the switching");
    debugsetlogfile(nullptr);
#ifndef _WIN32
    posixsetmutexobserver(nullptr);
    EXPECT_EQ(closedunderwaiter, 0);
#endif

    std::set<std::pair<int, int>> seen;
    std::set<int> done;
    for (const std::string& p : paths) {
        for (const std::string& line : filelines(p)) {
            int t = -1, i = -1;
            if (std::sscanf(line.c_str(), "writer %d text %d ", &t, &i) == 2) {
                ASSERT_EQ(line, stringformat("writer %d text %06d ", t, i) + longbody(t, i, 6000))
                    << line.substr(0, 40);
                EXPECT_TRUE(seen.insert({t, i}).second) << line.substr(0, 40);
            } else {
                ASSERT_EQ(std::sscanf(line.c_str(), "writer %d done", &t), 1) << line.substr(0, 40);
                ASSERT_EQ(line, stringformat("writer %d done", t));
                EXPECT_TRUE(done.insert(t).second) << line;
            }
        }
    }
    EXPECT_EQ(done.size(), static_cast<std::size_t>(threads));
    EXPECT_GE(seen.size(), static_cast<std::size_t>(threads));
}

// A text far beyond debugprint's limit, which debugoutput hands on whole: the file sink takes
// long enough over it for a test to end its writer inside it.
std::string largetext() {
    std::string text(64u << 20, 'x');
    text.back() = '\n';
    return text;
}

// Waits until the file has grown to a megabyte, the sign that a large text is under way.
bool textunderway(const std::string& path) {
    return holdswithin([&] { return filesize(path) >= (1 << 20); }, std::chrono::seconds(20));
}

// After its writer was ended inside it, the text is cut short on Windows, where the writer
// stops wherever it is. (Natively it is unwound only once its one write has returned whole.)
void expectcutshort(const std::string& path, const std::string& text) {
#ifdef _WIN32
    EXPECT_LT(filesize(path), static_cast<long>(text.size())) << "ended after its text";
#else
    (void)path;
    (void)text;
#endif
}

// Bounds for what must not hang: a wait for a file, a switch or a writer takes a small part
// of them, and an expired one ends the run (runthreads) rather than hang it.
constexpr std::chrono::seconds bound(10);

// After a writer has ended, the log goes on as if it never was: a switch returns at once, and
// then writers of other threads return and write.
void logcarrieson(const std::string& othername, const std::string& otherpath) {
    runthreads({[&] { debugsetlogfile(othername.c_str()); }}, "a switch after the ended writer",
               bound);
    runthreads({[] { debugprint("one writer\n"); }}, "a writer after the switch", bound);
    runthreads({[] { debugprint("another writer\n"); }}, "a second writer after the switch", bound);
    EXPECT_EQ(readbinary(otherpath), stored("one writer\nanother writer\n"));
}

// A writer ended inside a large text, while it owns the log mutex, holds up no switch and no
// other writer: the mutex is abandoned, and nothing else of the writer is waited for.
TEST_F(logfixture, AWriterEndedInsideALargeTextHoldsUpNobody) {
    debugsetlogfile(name.c_str());
    const std::string text = largetext();
    killablethread writer([&] { debugoutput(text.c_str()); });
    ASSERT_TRUE(textunderway(path)) << "the large text never began";
    ASSERT_FALSE(writer.finished()) << "the text ended before the writer could be ended";
    ASSERT_TRUE(writer.kill());
    expectcutshort(path, text);
    logcarrieson(name + "-other", logfolder + name + "-other");
}

// A writer ended while it waits for the log mutex leaves no trace: the mutex goes to the
// next writer when its owner releases it, never to the thread that ended.
TEST_F(logfixture, AWriterEndedWhileItWaitsHoldsUpNobody) {
    debugsetlogfile(name.c_str());
    HANDLE mutex = logmutex;
    ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    {
        waitwatch watch(mutex);
        std::atomic<int> begun{0};
        killablethread writer([&] {
            ++begun;
            debugprint("never written\n");
        });
        ASSERT_TRUE(watch.waitforwaiters(1, begun)) << "the writer never waited";
        ASSERT_TRUE(writer.kill());
    }
    ReleaseMutex(mutex);
    runthreads({[] { debugprint("written\n"); }}, "a writer after the ended waiter", bound);
    EXPECT_EQ(readbinary(path), stored("written\n"));
    logcarrieson(name + "-other", logfolder + name + "-other");
}

// A writer ended inside a large text abandons the log mutex while nobody waits for it, so the
// switch that comes next is the first to own it, and is told that it was abandoned: it gives
// the mutex up all the same. A writer that took the old state just before the switch came to
// the old mutex after it; it is not held up. (A writer that already waited when the writer
// ended would own the mutex before the switch: both targets hand it on in the order of the
// waits.) The switch runs on a thread that lives on after it, as a program's thread does.
TEST_F(logfixture, ASwitchGivesUpTheOldMutexThatItFoundAbandoned) {
    debugsetlogfile(name.c_str());
    HANDLE old = logmutex;
#ifndef _WIN32
    // Whether some thread owns the old mutex.
    std::atomic<bool> owned{false};
    posixsetmutexobserver([&](HANDLE mutex, const char* event) {
        if (mutex == old && std::string(event) == "owned")
            owned = true;
        else if (mutex == old && std::string(event) == "released")
            owned = false;
    });
#endif
    const std::string text = largetext();
    killablethread writer([&] { debugoutput(text.c_str()); });
    ASSERT_TRUE(textunderway(path)) << "the large text never began";
    ASSERT_TRUE(writer.kill());
    expectcutshort(path, text);
    std::atomic<bool> switched{false}, leave{false};
    const std::string other = name + "-other";
    killablethread switcher([&] {
        debugsetlogfile(other.c_str());
        switched = true;
        while (!leave)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(holdswithin([&] { return switched.load(); }, bound)) << "the switch hangs";
#ifdef _WIN32
    // The ended writer never gave up its hold on the old mutex, which is therefore still open:
    // a late writer of the old state waits for it here.
    std::atomic<DWORD> result{WAIT_FAILED};
    runthreads({[&] {
                   result = WaitForSingleObject(old, 5000);
                   if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                       ReleaseMutex(old);
               }},
               "a late writer of the old state", bound);
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
#else
    // Here the ended writer's hold went with it, and the old mutex is closed: whoever owns it
    // still would hold up a late writer.
    posixsetmutexobserver(nullptr);
    EXPECT_FALSE(owned.load()) << "the switch still owns the old mutex";
#endif
    leave = true;
    ASSERT_TRUE(switcher.waitfinished(bound));
    logcarrieson(name + "-second", logfolder + name + "-second");
}

// Two threads switch the log at once, to two names, while a large text is under way. Neither
// returns before that text has ended whole in its file; the log is then one of the two names,
// and the next text goes there alone.
TEST_F(logfixture, TwoSwitchesAtOnceWaitForTheTextUnderWay) {
    debugsetlogfile(name.c_str());
    const std::string text = largetext();
    killablethread writer([&] { debugoutput(text.c_str()); });
    ASSERT_TRUE(textunderway(path)) << "the large text never began";
    const std::string names[2] = {name + "-a", name + "-b"};
    runthreads(
        {[&] { debugsetlogfile(names[0].c_str()); }, [&] { debugsetlogfile(names[1].c_str()); }},
        "two switches at once", std::chrono::seconds(60));
    const std::string written = readbinary(path);
    EXPECT_TRUE(written == stored(text))
        << "a switch returned during the text: " << written.size() << " bytes written";
    ASSERT_TRUE(writer.waitfinished(bound));
    const std::string now = logpath;
    ASSERT_TRUE(now == logfolder + names[0] || now == logfolder + names[1]) << now;
    EXPECT_TRUE(debugflags & debugtologfile);
    debugprint("after both\n");
    const std::string other =
        now == logfolder + names[0] ? logfolder + names[1] : logfolder + names[0];
    EXPECT_EQ(readbinary(now), stored("after both\n"));
    EXPECT_EQ(readbinary(other), "");
}

// A switch on waits for a large text under way, and a switch off comes after it. The later
// switch wins: once both have returned the log is off, with its bit clear, and the earlier
// switch does not turn it back on when its wait ends.
TEST_F(logfixture, ASwitchOffAfterAWaitingSwitchOnLeavesTheLogOff) {
    debugsetlogfile(name.c_str());
    HANDLE first = logmutex;
    const std::string text = largetext();
    killablethread writer([&] { debugoutput(text.c_str()); });
    ASSERT_TRUE(textunderway(path)) << "the large text never began";
    const std::string other = name + "-on";
    std::atomic<int> begun{0};
    std::optional<killablethread> on;
    {
        waitwatch watch(first);
        on.emplace([&] {
            ++begun;
            debugsetlogfile(other.c_str());
        });
        ASSERT_TRUE(watch.waitforwaiters(1, begun)) << "the switch on never waited";
    }
    killablethread off([] { debugsetlogfile(nullptr); });
    ASSERT_TRUE(writer.waitfinished(std::chrono::seconds(60)));
    ASSERT_TRUE(on->waitfinished(bound));
    ASSERT_TRUE(off.waitfinished(bound));
    EXPECT_EQ(logmutex, nullptr);
    EXPECT_STREQ(logpath, "");
    EXPECT_FALSE(debugflags & debugtologfile);
    debugprint("after both\n");
    EXPECT_EQ(readbinary(logfolder + other), "");
}

#ifndef _WIN32

TEST_F(logfixture, AFailedWaitOrAMissingMutexSkipsTheFile) {
    debugsetlogfile(name.c_str());
    posixfailcall("WaitForSingleObject", ERROR_INVALID_HANDLE, logmutex);
    debugprint("not written");
    posixclearfaults();
    debugprint("written");
    EXPECT_EQ(readbinary(path), "written");
    debugsetlogfile(nullptr);

    posixfailcall("CreateMutexA", ERROR_NOT_ENOUGH_MEMORY);
    debugsetlogfile(name.c_str());
    posixclearfaults();
    EXPECT_EQ(logmutex, nullptr);
    debugprint(" never");
    EXPECT_EQ(readbinary(path), "written");
}

#endif

} // namespace
