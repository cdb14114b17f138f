// JSON text on its way to a stream, for RapidJSON's writers: kept until a piece is written
// whole and the text passes a size worth a write. The writers put most bytes through the
// unchecked path (`PutReserve`, then `PutUnsafe`): one store each into a buffer that was made
// large enough before.
#pragma once

#include "report/json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
    static constexpr std::size_t flushsize = 1 << 18;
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

// Copies the bytes from `at` up to the next one that a JSON string escapes (a control
// character, '"', '\\') to `out`, and gives the place behind them; `at` moves on as far.
// Bytes beyond ASCII are copied as they are, as RapidJSON's writer does without validation.
// Sixteen bytes at a time where the processor has SSE2, then eight, then one.
inline char* copyplain(const char*& at, const char* end, char* out) {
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
        std::memcpy(out, from, static_cast<std::size_t>(at - from));
        out += at - from;
    }
#endif
    // A byte of a word is 0 after an exclusive or with the byte looked for, and below 0x20
    // where it is a control character.
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        std::uint64_t quotes = word ^ (ones * '"'), backslashes = word ^ (ones * '\\');
        std::uint64_t below = ((quotes - ones) & ~quotes) | ((backslashes - ones) & ~backslashes) |
                              ((word - ones * 0x20) & ~word);
        if ((below & highs) != 0)
            break;
        std::memcpy(out, &word, 8);
        out += 8;
        at += 8;
    }
    while (at != end && jsonplain[static_cast<unsigned char>(*at)])
        *out++ = *at++;
    return out;
}

} // namespace deskreport

namespace rapidjson {

// RapidJSON reserved room for the whole string before, and writes each escape itself.
template <>
inline bool Writer<deskreport::jsonstream>::ScanWriteUnescapedString(StringStream& is,
                                                                     size_t length) {
    const char* end = is.head_ + length;
    os_->moveto(deskreport::copyplain(is.src_, end, os_->cursor()));
    return is.src_ != end;
}

} // namespace rapidjson
