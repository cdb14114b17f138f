// JSON text on its way to a stream, for RapidJSON's writers: kept until a piece is written
// whole and the text passes a size worth a write. The writers put most bytes through the
// unchecked path (`PutReserve`, then `PutUnsafe`): one store each into a buffer that was made
// large enough before.
#pragma once

#include "report/json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>

#include <rapidjson/writer.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace deskreport {

// The bytes that a JSON string holds as they are: all but control characters, '"' and '\\'.
inline constexpr auto jsonplain = [] {
    std::array<bool, 256> plain{};
    for (unsigned c = 0x20; c < 256; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

class jsonstream {
  public:
    using Ch = char;
    explicit jsonstream(std::ostream& out) : out_(out) { grow(flushsize + 4096); }
    void Put(char c) {
        if (at_ == end_)
            grow(1);
        *at_++ = c;
    }
    // Room for `count` more bytes, which `putunsafe` then stores without a check.
    void reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - at_) < count)
            grow(count);
    }
    void putunsafe(char c) { *at_++ = c; }
    // Where the next byte goes, for a writer that stores a run itself within the room it
    // reserved; `moveto` takes the place behind its last byte.
    char* cursor() { return at_; }
    void moveto(char* behind) { at_ = behind; }
    void putunsafe(const char* bytes, std::size_t count) {
        std::memcpy(at_, bytes, count);
        at_ += count;
    }
    void Flush() {
        out_.write(text_.get(), static_cast<std::streamsize>(size()));
        at_ = text_.get();
    }
    void drain() {
        if (size() >= flushsize)
            Flush();
    }
    // At most `jsonindentmost` blanks: a store of that many, of which `count` are kept.
    void blanks(std::size_t count) {
        reserve(jsonindentmost);
        std::memset(at_, ' ', jsonindentmost);
        at_ += std::min(count, jsonindentmost);
    }

  private:
    static constexpr std::size_t flushsize = 1 << 16;
    std::size_t size() const { return static_cast<std::size_t>(at_ - text_.get()); }
    // A piece larger than the room left: the text so far moves into a buffer with room for it.
    void grow(std::size_t count) {
        std::size_t used = size();
        std::size_t capacity =
            std::max(2 * static_cast<std::size_t>(end_ - text_.get()), used + count);
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (used > 0)
            std::memcpy(larger.get(), text_.get(), used);
        text_ = std::move(larger);
        at_ = text_.get() + used;
        end_ = text_.get() + capacity;
    }
    std::ostream& out_;
    std::unique_ptr<char[]> text_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// RapidJSON reserves room before a run of bytes and then puts them unchecked.
inline void PutReserve(jsonstream& stream, std::size_t count) {
    stream.reserve(count);
}
inline void PutUnsafe(jsonstream& stream, char c) {
    stream.putunsafe(c);
}

// RapidJSON indents a line by one blank per level through this: the indent stops growing at
// `jsonindentmost`, so a deep tree writes a constant number of bytes per line.
inline void PutN(jsonstream& stream, char, std::size_t count) {
    stream.blanks(count);
}

} // namespace deskreport

namespace rapidjson {

// A string's bytes up to the next one that JSON escapes (a control character, '"', '\\') go
// into the stream in one copy: RapidJSON reserved room for the whole string before, and writes
// the escape itself. Bytes beyond ASCII are copied as they are, as its writer does without
// validation; sixteen at a time where the processor has SSE2.
template <>
inline bool Writer<deskreport::jsonstream>::ScanWriteUnescapedString(StringStream& is,
                                                                     size_t length) {
    const char* at = is.src_;
    const char* end = is.head_ + length;
#ifdef __SSE2__
    if (end - at >= 16) {
        const char* from = at;
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
        const __m128i control = _mm_set1_epi8(0x1f);
        for (; end - at >= 16; at += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            __m128i escaped = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                _mm_cmpeq_epi8(_mm_max_epu8(block, control), control));
            if (int found = _mm_movemask_epi8(escaped); found != 0) {
                at += __builtin_ctz(static_cast<unsigned>(found));
                break;
            }
        }
        os_->putunsafe(from, static_cast<std::size_t>(at - from));
    }
#endif
    char* out = os_->cursor();
    while (at != end && deskreport::jsonplain[static_cast<unsigned char>(*at)])
        *out++ = *at++;
    os_->moveto(out);
    is.src_ = at;
    return at != end;
}

} // namespace rapidjson
