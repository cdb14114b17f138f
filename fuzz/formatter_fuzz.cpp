// Our formatter on random formats, two ways per input.
//
// As a raw format (up to the first NUL), with every argument the same pointer to an object
// that every conversion of a pointer can read, so that any conversion may take any of them:
// counting, bounded and whole runs must agree. The formats hold few enough conversions that none
// takes more arguments than were passed.
//
// As the choices of a small generator that builds a format of standard conversions with
// arguments of their own types: the result must be the C library's (glibc's) byte for byte,
// and the wide twin's the same text widened. The dialect's own conversions (%ls %S %C %n %p)
// are left to the first way, and so is "%#g", where glibc drops the zeros that the C standard
// keeps when rounding carries into a new digit.
#include "support/formatted.h"
#include "text/format.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// The shared argument is at once a text that ends in zeros, narrow and wide, and a counted
// text of Windows' "%Z" (length 4, room 4, a pointer to "text").
struct sharedargument {
    std::uint16_t length;
    std::uint16_t maximum;
    const char* buffer;
    char zeros[48];
};
alignas(16) const sharedargument argtext{4, 4, "text", {}};

#define A &argtext
#define ARGS16 A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A
#define ARGS48 ARGS16, ARGS16, ARGS16

template <typename C> void checkraw(const std::basic_string<C>& format) {
    auto run = [&](C* out, std::size_t count) {
        if constexpr (sizeof(C) == 1)
            return textformat(out, count, format.c_str(), ARGS48);
        else
            return textformatw(out, count, format.c_str(), ARGS48);
    };
    std::uint64_t counted = run(nullptr, 0);
    std::vector<C> small(17, C('#'));
    std::uint64_t bounded = run(small.data(), 16);
    if (bounded != counted || small[16] != C('#'))
        std::abort();
    if (counted < 4096) {
        std::size_t whole = static_cast<std::size_t>(counted);
        std::vector<C> all(whole + 1);
        if (run(all.data(), all.size()) != counted || all[whole] != 0)
            std::abort();
        std::size_t shown = whole < 16 ? whole : 16;
        if (std::memcmp(all.data(), small.data(), shown * sizeof(C)) != 0)
            std::abort();
    }
}

// One generated argument.
struct argument {
    enum kind { integer, longinteger, floating, longfloating, text } what;
    int i;
    long l;
    double d;
    long double ld;
    const char* s;
};

constexpr std::size_t mostarguments = 4;

template <typename... V> void compare(const std::string& format, bool oracle, V... values) {
    std::string ours = stringformat(format.c_str(), values...);
    if (oracle && ours != libcformatted(format.c_str(), values...))
        std::abort();
    std::wstring wideformat(format.begin(), format.end());
    std::wstring wide(ours.size() + 1, L'#');
    std::uint64_t n = textformatw(&wide[0], wide.size(), wideformat.c_str(), values...);
    if (n != ours.size())
        std::abort();
    for (std::size_t k = 0; k < ours.size(); ++k)
        if (wide[k] != static_cast<wchar_t>(static_cast<unsigned char>(ours[k])))
            std::abort();
}

// Passes the generated arguments, each as its own type, then compares.
template <typename... V>
void callwith(const std::string& format, bool oracle, const std::vector<argument>& arguments,
              V... values) {
    std::size_t next = sizeof...(V);
    if (next == arguments.size()) {
        compare(format, oracle, values...);
        return;
    }
    if constexpr (sizeof...(V) < mostarguments) {
        const argument& a = arguments[next];
        switch (a.what) {
        case argument::integer:
            return callwith(format, oracle, arguments, values..., a.i);
        case argument::longinteger:
            return callwith(format, oracle, arguments, values..., a.l);
        case argument::floating:
            return callwith(format, oracle, arguments, values..., a.d);
        case argument::longfloating:
            return callwith(format, oracle, arguments, values..., a.ld);
        case argument::text:
            return callwith(format, oracle, arguments, values..., a.s);
        }
    }
}

// Any 64 bits as a double: nan payloads, infinities, subnormals and negative zero included.
double anydouble(FuzzedDataProvider& in) {
    std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Any x87 long double that is a valid encoding: the explicit integer bit set for normal
// values and clear for subnormals and zero.
long double anylongdouble(FuzzedDataProvider& in) {
    std::uint64_t mantissa = in.ConsumeIntegral<std::uint64_t>();
    std::uint16_t exponent = in.ConsumeIntegral<std::uint16_t>();
    if ((exponent & 0x7FFF) == 0)
        mantissa &= ~(1ull << 63);
    else
        mantissa |= 1ull << 63;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &exponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A number for a width or precision: mostly short, sometimes past the last digit of a double.
int anyfield(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 40) : in.ConsumeIntegralInRange(0, 1200);
}

void checkgenerated(FuzzedDataProvider& in) {
    std::string format;
    std::vector<argument> arguments;
    // A deque keeps each text where it is as more are added: the arguments point into them.
    std::deque<std::string> texts;
    bool oracle = true;
    while (in.remaining_bytes() > 0) {
        format += in.PickValueInArray({"", "a", " |", "%%", "x "});
        // Flags, width and precision, each of the last two also from an int argument.
        const char* flags = "-+ #0'";
        std::uint8_t chosen = in.ConsumeIntegral<std::uint8_t>();
        std::string directive = "%";
        for (int f = 0; f < 6; ++f)
            if (chosen & (1 << f))
                directive += flags[f];
        std::vector<argument> stars;
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 1:
            directive += std::to_string(anyfield(in));
            break;
        case 2:
            directive += '*';
            stars.push_back({argument::integer, in.ConsumeIntegralInRange(-40, 40), 0, 0, 0, 0});
            break;
        }
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 1:
            directive += '.';
            break;
        case 2:
            directive += '.' + std::to_string(anyfield(in));
            break;
        case 3:
            directive += ".*";
            stars.push_back({argument::integer, in.ConsumeIntegralInRange(-5, 40), 0, 0, 0, 0});
            break;
        }
        argument value{};
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            directive += in.PickValueInArray({"", "hh", "h", "l", "j", "z", "t"});
            bool wide = directive.back() == 'l' || directive.back() == 'j' ||
                        directive.back() == 'z' || directive.back() == 't';
            directive += in.PickValueInArray({'d', 'i', 'u', 'o', 'x', 'X', 'b', 'B'});
            if (wide)
                value = {argument::longinteger, 0, in.ConsumeIntegral<long>(), 0, 0, 0};
            else
                value = {argument::integer, in.ConsumeIntegral<int>(), 0, 0, 0, 0};
            break;
        }
        case 1: {
            bool longdouble = in.ConsumeBool();
            directive += longdouble ? "L" : in.PickValueInArray({"", "l"});
            char conversion = in.PickValueInArray({'f', 'F', 'e', 'E', 'g', 'G', 'a', 'A'});
            directive += conversion;
            if ((conversion == 'g' || conversion == 'G') && (chosen & 0x08))
                oracle = false;
            if (longdouble)
                value = {argument::longfloating, 0, 0, 0, anylongdouble(in), 0};
            else
                value = {argument::floating, 0, 0, anydouble(in), 0, 0};
            break;
        }
        case 2:
            directive += 'c';
            value = {argument::integer, in.ConsumeIntegralInRange(0, 255), 0, 0, 0, 0};
            break;
        default:
            directive += 's';
            texts.push_back(in.ConsumeRandomLengthString(32));
            texts.back() = texts.back().substr(0, texts.back().find('\0'));
            value = {argument::text, 0, 0, 0, 0, texts.back().c_str()};
            break;
        }
        if (arguments.size() + stars.size() + 1 > mostarguments)
            break;
        format += directive;
        arguments.insert(arguments.end(), stars.begin(), stars.end());
        arguments.push_back(value);
    }
    callwith(format, oracle, arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string format(reinterpret_cast<const char*>(data), size);
    format = format.substr(0, format.find('\0'));
    std::size_t conversions = 0;
    for (char c : format)
        conversions += c == '%';
    // A conversion takes at most four argument places: a width, a precision and a long double
    // of two places, and one more to align that long double.
    if (conversions * 5 <= 48) {
        checkraw(format);
        checkraw(std::wstring(format.begin(), format.end()));
    }
    FuzzedDataProvider in(data, size);
    checkgenerated(in);
    return 0;
}
