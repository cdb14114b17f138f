// RapidJSON's writer with the reader's indentation: the bytes of its PrettyWriter with one blank
// per level (up to `jsonindentmost`), each line end and indent put in one reserved run, and a
// member's ": " behind its name.
#pragma once

#include "report/jsonstream.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace deskreport {

class indentedwriter : public rapidjson::Writer<jsonstream> {
    using base = rapidjson::Writer<jsonstream>;

  public:
    explicit indentedwriter(jsonstream& stream) : base(stream) {}

    bool Null() {
        prefix();
        return WriteNull();
    }
    bool Bool(bool value) {
        prefix();
        return WriteBool(value);
    }
    bool Int(int value) { return integer(value); }
    bool Uint(unsigned value) { return integer(value); }
    bool Int64(std::int64_t value) { return integer(value); }
    bool Uint64(std::uint64_t value) { return integer(value); }
    bool Double(double value) {
        prefix();
        return WriteDouble(value);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool = false) {
        prefix();
        quoted(text, length, "\"");
        return true;
    }
    // The name and the ": " of its value, which then follows on the line.
    bool Key(const Ch* name, rapidjson::SizeType length, bool = false) {
        prefix();
        quoted(name, length, "\": ");
        return true;
    }
    bool StartObject() {
        prefix();
        new (level_stack_.template Push<Level>()) Level(false);
        return WriteStartObject();
    }
    bool EndObject(rapidjson::SizeType = 0) { return end('}'); }
    bool StartArray() {
        prefix();
        new (level_stack_.template Push<Level>()) Level(true);
        return WriteStartArray();
    }
    bool EndArray(rapidjson::SizeType = 0) { return end(']'); }

  private:
    // An integer in decimal, as RapidJSON writes it, made in place.
    template <class Integer> bool integer(Integer value) {
        prefix();
        constexpr std::size_t most = 20; // the digits of 2^64, or a sign and those of 2^63
        os_->reserve(most);
        char* out = os_->cursor();
        os_->moveto(std::to_chars(out, out + most, value).ptr);
        return true;
    }

    // A string and what follows its closing quote. One that needs no escape, as names and most
    // texts, is copied whole; one that does is written again from its start by RapidJSON.
    template <std::size_t n>
    void quoted(const Ch* text, std::size_t length, const char (&after)[n]) {
        os_->reserve(length + n + 1);
        char* start = os_->cursor();
        const char* at = text;
        const char* end = text + length;
        char* out = copyplain(at, end, start + 1);
        if (at == end) {
            *start = '"';
            std::memcpy(out, after, n - 1);
            os_->moveto(out + (n - 1));
            return;
        }
        WriteString(text, static_cast<rapidjson::SizeType>(length));
        os_->reserve(n - 2);
        std::memcpy(os_->cursor(), after + 1, n - 2);
        os_->moveto(os_->cursor() + (n - 2));
    }

    std::size_t depth() const { return level_stack_.GetSize() / sizeof(Level); }

    // Before a value: a line of its own for an item of an array and a member's name, behind
    // a comma after the first; nothing for a member's value, which its name's ": " leads.
    void prefix() {
        if (level_stack_.Empty()) {
            hasRoot_ = true;
            return;
        }
        Level* level = level_stack_.template Top<Level>();
        if (level->inArray || level->valueCount % 2 == 0)
            newline(level->valueCount > 0);
        ++level->valueCount;
    }

    // The line end (behind a comma) and the indent, stored through one cursor: a store of the
    // most blanks, of which the depth's are kept.
    void newline(bool comma) {
        os_->reserve(2 + jsonindentmost);
        char* out = os_->cursor();
        *out = ',';
        out += comma ? 1 : 0;
        *out++ = '\n';
        std::memset(out, ' ', jsonindentmost);
        os_->moveto(out + std::min(depth(), jsonindentmost));
    }

    // A container closes on a line of its own unless it is empty; the document's end goes out.
    bool end(char closer) {
        bool empty = level_stack_.template Pop<Level>(1)->valueCount == 0;
        if (!empty) {
            os_->reserve(1 + jsonindentmost);
            char* out = os_->cursor();
            *out++ = '\n';
            std::memset(out, ' ', jsonindentmost);
            os_->moveto(out + std::min(depth(), jsonindentmost));
        }
        os_->Put(closer);
        if (level_stack_.Empty())
            os_->Flush();
        return true;
    }
};

} // namespace deskreport
