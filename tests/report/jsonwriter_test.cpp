// The reader's JSON writer and its stream against RapidJSON's own PrettyWriter into a string
// buffer: the same bytes for strings whose escapes fall on each side of the runs that are copied
// whole, for texts larger than the stream's buffer, and for trees deeper than the indent.
#include "report/indentedwriter.h"
#include "report/jsonstream.h"

#include <gtest/gtest.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace deskreport;

namespace {

// A document of members and items with the strings given: each as a member's name, as its
// value and as an item of an array.
template <class Writer> void document(Writer& w, const std::vector<std::string>& strings) {
    auto size = [](const std::string& s) { return static_cast<rapidjson::SizeType>(s.size()); };
    w.StartObject();
    for (const std::string& s : strings) {
        w.Key(s.data(), size(s));
        w.String(s.data(), size(s));
    }
    w.Key("list", 4);
    w.StartArray();
    for (const std::string& s : strings)
        w.String(s.data(), size(s));
    w.StartObject();
    w.EndObject();
    w.StartArray();
    w.EndArray();
    w.Uint(7);
    w.Null();
    w.Bool(true);
    w.Bool(false);
    w.Int(-3);
    // The integers of each width at their ends.
    w.Int(0);
    w.Int(std::numeric_limits<int>::min());
    w.Int(std::numeric_limits<int>::max());
    w.Uint(std::numeric_limits<unsigned>::max());
    w.Int64(std::numeric_limits<std::int64_t>::min());
    w.Int64(std::numeric_limits<std::int64_t>::max());
    w.Uint64(0);
    w.Uint64(std::numeric_limits<std::uint64_t>::max());
    w.EndArray();
    w.EndObject();
}

std::string
reference(const std::function<void(rapidjson::PrettyWriter<rapidjson::StringBuffer>&)>& build) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 1);
    build(w);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string ours(const std::function<void(indentedwriter&)>& build) {
    std::ostringstream out;
    jsonstream stream(out);
    indentedwriter w(stream);
    build(w);
    return out.str();
}

// `length` bytes of 'a' with `escaped` at `at`.
std::string with(std::size_t length, std::size_t at, const std::string& escaped) {
    std::string s(length, 'a');
    return s.replace(at, escaped.size(), escaped);
}

} // namespace

TEST(IndentedWriter, WritesThePrettyWritersBytes) {
    // Bytes that JSON escapes, and bytes beyond ASCII that it keeps, at every place of strings
    // up to and past the runs of 8 and 16 bytes that are looked at together.
    const std::vector<std::string> escapes = {"\"",   "\\",   "\n",       std::string(1, '\0'),
                                              "\x1f", "\x7f", "\xc3\xa9", "\xe2\x80\xa8"};
    for (const std::string& escaped : escapes) {
        for (std::size_t length = escaped.size(); length <= 40; ++length) {
            std::vector<std::string> strings;
            for (std::size_t at = 0; at + escaped.size() <= length; ++at)
                strings.push_back(with(length, at, escaped));
            SCOPED_TRACE(testing::Message()
                         << "length " << length << ", byte " << static_cast<int>(escaped[0]));
            EXPECT_EQ(ours([&](indentedwriter& w) { document(w, strings); }),
                      reference([&](auto& w) { document(w, strings); }));
        }
    }
}

TEST(IndentedWriter, WritesTextsLargerThanItsBufferWhole) {
    // Longer than the stream's first buffer, with an escape near its end and without one.
    const std::vector<std::vector<std::string>> cases = {
        {with(200000, 199990, "\"")},
        {std::string(70000, 'b'), with(66000, 3, "\t"), std::string(65536, 'c')},
        {std::string(), with(131072, 131071, "\\")},
    };
    for (const auto& strings : cases) {
        std::string got = ours([&](indentedwriter& w) { document(w, strings); });
        EXPECT_TRUE(got == reference([&](auto& w) { document(w, strings); }))
            << "sizes " << got.size();
    }
}

TEST(IndentedWriter, IndentsAtMostItsMostBlanksHoweverDeep) {
    // A chain of objects past the indent's limit: the reference's lines with their indent cut
    // there.
    for (std::size_t depth :
         {jsonindentmost - 1, jsonindentmost, jsonindentmost + 1, 3 * jsonindentmost}) {
        auto build = [depth](auto& w) {
            w.StartArray();
            for (std::size_t level = 0; level < depth; ++level) {
                w.StartObject();
                w.Key("child", 5);
            }
            w.String("leaf", 4);
            for (std::size_t level = 0; level < depth; ++level)
                w.EndObject();
            w.EndArray();
        };
        std::istringstream lines(reference(build));
        std::string want, line;
        while (std::getline(lines, line)) {
            std::size_t blanks = line.find_first_not_of(' ');
            if (blanks > jsonindentmost)
                line.erase(0, blanks - jsonindentmost);
            want += (want.empty() ? "" : "\n") + line;
        }
        EXPECT_EQ(ours(build), want) << "depth " << depth;
    }
}
