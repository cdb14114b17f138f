// The log file: its path, text-by-text appends, the lock between threads, silent failures.
#include "diag/state.h"
#include "support/capture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "platform/posix/testhooks.h"
#endif

namespace {

// The text as the file stores it: in text mode on Windows each "\n" is stored as "\r\n".
std::string stored(std::string text) {
#ifdef _WIN32
    // The files are read back as raw bytes, so the expected text needs the same translation: the
    // 11 characters of "first line\n" become 12 bytes.
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

// Gives each test a log file of its own: the process id separates runs that share a directory, the
// test name separates the tests of one run. SetUp removes a leftover because logging appends.
// TearDown also runs after a failed ASSERT, and turns logging off before it deletes the file.
struct logfixture : ::testing::Test {
    quietdiag quiet;
    std::string name = "desksnap-log-" + std::to_string(GetCurrentProcessId()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Built from name, so it must stay declared after it: members are initialized in the order of
    // declaration.
    std::string path = std::string(".\\") + name;
    void SetUp() override { std::remove(path.c_str()); }
    void TearDown() override {
        debugsetlogfile(nullptr);
        std::remove(path.c_str());
    }
};

TEST_F(logfixture, PathIsTheCurrentDirectoryAndTheName) {
    debugsetlogfile(name.c_str());
    EXPECT_EQ(std::string(logpath), path);
    EXPECT_TRUE(debugflags & debugtologfile);
    EXPECT_NE(logmutex, nullptr);
    // Turning the log off has to undo all three parts of the state: path, mutex and flag.
    debugsetlogfile(nullptr);
    EXPECT_EQ(std::string(logpath), "");
    EXPECT_EQ(logmutex, nullptr);
    EXPECT_FALSE(debugflags & debugtologfile);
}

TEST_F(logfixture, LongNamesAreCutTo260Characters) {
    std::string longname(300, 'n');
    debugsetlogfile(longname.c_str());
    // The limit counts the ".\" in front: 2 + 258 = 260.
    EXPECT_EQ(std::string(logpath), ".\\" + longname.substr(0, 258));
}

TEST_F(logfixture, OffWithoutALogFileLeavesThePathEmpty) {
    debugsetlogfile(nullptr);
    EXPECT_EQ(logmutex, nullptr);
    EXPECT_EQ(std::string(logpath), "");
}

TEST_F(logfixture, EveryTextIsInTheFileAsSoonAsItIsWritten) {
    debugsetlogfile(name.c_str());
    debugprint("first line\n");
    // Read while logging is still on, so the text must already have left any buffer of the writer.
    EXPECT_EQ(readbinary(path), stored("first line\n"));
    debugprint("second %d", 2);
    EXPECT_EQ(readbinary(path), stored("first line\nsecond 2"));
    // A second name replaces the first; the old file keeps what it has.
    std::string other = name + "-other";
    debugsetlogfile(other.c_str());
    debugprint("elsewhere");
    EXPECT_EQ(readbinary(".\\" + other), "elsewhere");
    EXPECT_EQ(readbinary(path), stored("first line\nsecond 2"));
    std::remove((".\\" + other).c_str());
}

TEST_F(logfixture, AnUnopenableFileIsSkippedAndTriedAgain) {
    std::string missingdir = "no-such-directory-" + std::to_string(GetCurrentProcessId()) + "/x";
    debugsetlogfile(missingdir.c_str());
    recordingsink sink;
    debugsetsink(&sink);
    debugprint("lost");
    debugprint("also lost");
    // The sink shows that both messages were still processed although the log could not be opened.
    EXPECT_EQ(sink.texts.size(), 2u);
    debugsetlogfile(name.c_str());
    debugprint("kept");
    // The lost texts are not kept for later: the new file holds this one alone.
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
        // getline takes off the "\n" only, and the file is read as raw bytes, so on Windows a "\r"
        // remains.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int t = -1, i = -1;
        char tail[64] = {0};
        // A line mixed from two texts fails here or at the tail below. The width 63 leaves room
        // for the terminator in tail.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d text %d %63s", &t, &i, tail), 3) << line;
        ASSERT_EQ(std::string(tail), "abcdefghijklmnopqrstuvwxyz") << line;
        seen.insert(line);
        ++count;
    }
    // The count finds lost lines. The set finds a repeated line that would hide a lost one, since
    // each pair of thread and text number makes a different line. The order between threads is
    // left open.
    EXPECT_EQ(count, threads * texts);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * texts));
}

#ifndef _WIN32

TEST_F(logfixture, AFailedWaitOrAMissingMutexSkipsTheFile) {
    debugsetlogfile(name.c_str());
    // The text is dropped when the wait fails, not written without the lock.
    posixfailcall("WaitForSingleObject", ERROR_INVALID_HANDLE, logmutex);
    debugprint("not written");
    posixclearfaults();
    debugprint("written");
    EXPECT_EQ(readbinary(path), "written");
    debugsetlogfile(nullptr);

    // The log was turned off first so that the next call has to create a mutex again. The fault is
    // cleared before the message, so only the missing mutex can hold it back; a write without it
    // would leave "written never".
    posixfailcall("CreateMutexA", ERROR_NOT_ENOUGH_MEMORY);
    debugsetlogfile(name.c_str());
    posixclearfaults();
    EXPECT_EQ(logmutex, nullptr);
    debugprint(" never");
    EXPECT_EQ(readbinary(path), "written");
}

#endif

} // namespace
