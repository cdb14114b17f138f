// MoveFileExA as the tool replaces a file with it: the same expectations against KERNEL32
// under Wine and against the Linux layer.
#include "platform/platform.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Names of this test's own, in the working folder, gone after it.
class MoveFile : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const std::string& name : {from, to})
            std::remove(name.c_str());
    }

    static void write(const std::string& name, const std::string& text) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    static std::string read(const std::string& name) {
        FILE* f = std::fopen(name.c_str(), "rb");
        if (f == nullptr)
            return "(missing)";
        std::string text;
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }

    const std::string stem = "movefile." + std::to_string(GetCurrentProcessId());
    const std::string from = stem + ".from";
    const std::string to = stem + ".to";
};

TEST_F(MoveFile, ReplacesTheFileOfTheNewNameOnlyWhenAsked) {
    struct example {
        bool targetexists;
        DWORD flags;
        BOOL result;
        DWORD error;
        std::string target; // what the new name holds after the call
    };
    const example examples[] = {
        {false, 0, TRUE, 0, "new"},
        {false, MOVEFILE_REPLACE_EXISTING, TRUE, 0, "new"},
        {true, MOVEFILE_REPLACE_EXISTING, TRUE, 0, "new"},
        {true, 0, FALSE, ERROR_ALREADY_EXISTS, "old, and longer"},
    };
    for (const example& e : examples) {
        std::size_t i = static_cast<std::size_t>(&e - examples);
        write(from, "new");
        if (e.targetexists)
            write(to, "old, and longer");
        else
            std::remove(to.c_str());
        SetLastError(0);
        EXPECT_EQ(MoveFileExA(from.c_str(), to.c_str(), e.flags), e.result) << i;
        if (!e.result) {
            EXPECT_EQ(GetLastError(), e.error) << i;
        }
        EXPECT_EQ(read(to), e.target) << i;
        EXPECT_EQ(read(from), e.result ? "(missing)" : "new") << i;
        std::remove(from.c_str());
    }
}

TEST_F(MoveFile, AMissingFileIsNotFound) {
    std::remove(from.c_str());
    write(to, "kept");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(read(to), "kept");
}

} // namespace
