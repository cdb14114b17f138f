// The host seam: files by UTF-8 name, and the strict conversions under the code page reader.
#include "hostio/hostio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed at its end.
class folder {
  public:
    folder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / (std::string("desksnap-hostio-") + test->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string utf8() const { return path_.u8string(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const char* const names[] = {
    "plain.txt",
    "\xd0\x96snap.txt",                 // Жsnap.txt: no letter of code page 1252
    "snow \xe2\x98\x83.report",         // snow ☃.report
    "\xe6\x97\xa5\xe6\x9c\xac.txt",     // 日本.txt
    "caf\xc3\xa9 \xf0\x9f\x98\x80.txt", // café 😀.txt: beyond the BMP
};

} // namespace

TEST(HostFiles, AFileCreatedByItsUtf8NameHasThatNameOnDisk) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        folder dir;
        std::FILE* file = hostio::openfile(dir.utf8() + "/" + name, "wb");
        ASSERT_NE(file, nullptr) << std::strerror(errno);
        std::fputs("report\n", file);
        std::fclose(file);
        // The folder read through the wide calls of the standard library names that file.
        std::vector<std::string> listed;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
            listed.push_back(entry.path().filename().u8string());
        ASSERT_EQ(listed, std::vector<std::string>{name});
        std::ifstream back(fs::u8path(dir.utf8() + "/" + name), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "report\n");
    }
}

TEST(HostFiles, AFileOfAUtf8NameOpensForReadingAsBytes) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        folder dir;
        std::ofstream(fs::u8path(dir.utf8() + "/" + name), std::ios::binary) << "a\r\nb\n";
        std::ifstream in;
        hostio::openinput(in, dir.utf8() + "/" + name);
        ASSERT_TRUE(in.is_open());
        // Binary: the "\r" stays for the reader, which handles line ends itself.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\nb\n");
        std::FILE* file = hostio::openfile(dir.utf8() + "/" + name, "rb");
        ASSERT_NE(file, nullptr);
        char bytes[8] = {};
        EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
        std::fclose(file);
    }
}

TEST(HostFiles, AMissingFileDoesNotOpen) {
    folder dir;
    std::string missing = dir.utf8() + "/\xd0\x96missing.txt";
    errno = 0;
    EXPECT_EQ(hostio::openfile(missing, "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    std::ifstream in;
    hostio::openinput(in, missing);
    EXPECT_FALSE(in.is_open());
    // Nothing was made on the way.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(HostText, CodePagesDecodeStrictly) {
    struct {
        unsigned page;
        std::string bytes;
        bool mapped;
        std::u16string units;
    } const cases[] = {
        {1252, "\x80", true, u"\u20ac"},
        {1252, "", true, u""},
        {1251, "\xcf\xf0", true, u"\u041f\u0440"},
        {932, "\x82\xa0", true, u"\u3042"},
        {932, "a\x82\xa0z", true, u"a\u3042z"},
        {932, "\x85", false, u""},  // a lead byte at the end
        {932, "\x81 ", false, u""}, // a lead byte before no trail
        {936, "\xd6\xd0", true, u"\u4e2d"},
        {950, "\xa4\x40", true, u"\u4e00"},
        {1253, "\xaa", false, u""},
        {12345, "a", false, u""}, // no such code page
    };
    for (const auto& c : cases) {
        std::u16string units = u"kept";
        EXPECT_EQ(hostio::decodepage(c.page, c.bytes, units), c.mapped) << c.page << c.bytes;
        EXPECT_EQ(units, u"kept" + c.units) << c.page << c.bytes;
    }
}

TEST(HostText, Utf16EncodesStrictly) {
    struct {
        std::u16string units;
        bool whole;
        std::string utf8;
    } const cases[] = {
        {u"", true, ""},
        {u"a\u00e9\u20ac", true, "a\xc3\xa9\xe2\x82\xac"},
        {u"\U0001f600", true, "\xf0\x9f\x98\x80"},
        {std::u16string(1, u'\xd83d'), false, ""},          // a high half alone
        {std::u16string(1, u'\xde00'), false, ""},          // a low half alone
        {std::u16string{u'\xde00', u'\xd83d'}, false, ""},  // the halves swapped
        {std::u16string{u'a', u'\xd83d', u'b'}, false, ""}, // a high half before a letter
    };
    for (const auto& c : cases) {
        std::string out = "kept";
        EXPECT_EQ(hostio::encodeutf8(c.units, out), c.whole);
        EXPECT_EQ(out, "kept" + c.utf8);
    }
}

TEST(HostCommandLine, HelpWordsAreTheSystemsOwn) {
    struct {
        const char* argument;
        bool onwindows;
    } const cases[] = {
        {"/?", true}, {"-?", true},   {"--help", false}, {"/h", false},
        {"?", false}, {"/??", false}, {"", false},
    };
#ifdef _WIN32
    const bool windows = true;
#else
    const bool windows = false;
#endif
    for (const auto& c : cases)
        EXPECT_EQ(hostio::ishelpword(c.argument), windows && c.onwindows) << c.argument;
}

TEST(HostCommandLine, TheProgramComesFirstAndEveryArgumentAfterIt) {
    std::string words[] = {"desksnap-view", "tree", "\xd0\x96snap.txt"};
    char* argv[] = {&words[0][0], &words[1][0], &words[2][0]};
    std::vector<std::string> got = hostio::commandline(3, argv);
    ASSERT_FALSE(got.empty());
#ifdef _WIN32
    // The words of this process's own wide command line: the test program and its options.
    EXPECT_NE(got[0].find("desksnap_tests"), std::string::npos) << got[0];
#else
    EXPECT_EQ(got, std::vector<std::string>(std::begin(words), std::end(words)));
#endif
}

TEST(HostFiles, AFinishedFileReplacesTheOneBeforeItByName) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        folder dir;
        std::string target = dir.utf8() + "/" + name;
        std::string temporary = target + ".new";
        std::ofstream(fs::u8path(target), std::ios::binary) << "old report, longer than the new";
        std::ofstream(fs::u8path(temporary), std::ios::binary) << "new";
        ASSERT_TRUE(hostio::replacefile(temporary, target)) << std::strerror(errno);
        std::vector<std::string> listed;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
            listed.push_back(entry.path().filename().u8string());
        EXPECT_EQ(listed, std::vector<std::string>{name});
        {
            // Closed again before the removal: Windows removes no open file.
            std::ifstream back(fs::u8path(target), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "new");
        }
        // A second time there is nothing to move.
        errno = 0;
        EXPECT_FALSE(hostio::replacefile(temporary, target));
        EXPECT_EQ(errno, ENOENT);
        ASSERT_TRUE(hostio::removefile(target));
        EXPECT_TRUE(fs::is_empty(dir.path()));
        errno = 0;
        EXPECT_FALSE(hostio::removefile(target));
        EXPECT_EQ(errno, ENOENT);
    }
}
