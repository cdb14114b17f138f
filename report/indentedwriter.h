// RapidJSON's writer with the reader's indentation: the bytes of its PrettyWriter with one blank
// per level (up to `jsonindentmost`), each line end and indent put in one reserved run, and a
// member's ": " behind its name.
#pragma once

#include "report/jsonstream.h"

#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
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
    bool Int(int value) {
        prefix();
        return WriteInt(value);
    }
    bool Uint(unsigned value) {
        prefix();
        return WriteUint(value);
    }
    bool Int64(std::int64_t value) {
        prefix();
        return WriteInt64(value);
    }
    bool Uint64(std::uint64_t value) {
        prefix();
        return WriteUint64(value);
    }
    bool Double(double value) {
        prefix();
        return WriteDouble(value);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool = false) {
        prefix();
        return WriteString(text, length);
    }
    // The name and the ": " of its value, which then follows on the line.
    bool Key(const Ch* name, rapidjson::SizeType length, bool = false) {
        prefix();
        WriteString(name, length);
        os_->reserve(2);
        os_->putunsafe(':');
        os_->putunsafe(' ');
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

    void newline(bool comma) {
        os_->reserve(2);
        if (comma)
            os_->putunsafe(',');
        os_->putunsafe('\n');
        os_->blanks(depth());
    }

    // A container closes on a line of its own unless it is empty; the document's end goes out.
    bool end(char closer) {
        bool empty = level_stack_.template Pop<Level>(1)->valueCount == 0;
        if (!empty) {
            os_->reserve(1);
            os_->putunsafe('\n');
            os_->blanks(depth());
        }
        os_->Put(closer);
        if (level_stack_.Empty())
            os_->Flush();
        return true;
    }
};

} // namespace deskreport
