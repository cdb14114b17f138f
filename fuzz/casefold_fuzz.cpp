// comparenocase and lowercase at every vector level against the plain reference, on two texts
// cut from the input at a point that it chooses; the second is often the first with its
// letters' case changed, so that long equal stretches reach the end of the vector blocks.
#include "reference.h"
#include "simdlevels.h"
#include "text/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t cut = data[0] % (size - 1);
    std::string a(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string b = a.substr(cut);
    a.resize(cut);
    if (data[1] & 1) {
        // The same text in the other case, with one byte changed where the input says.
        b = a;
        for (char& c : b)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(c ^ 0x20);
        if (!b.empty() && (data[1] & 2))
            b[(data[1] >> 2) % b.size()] = static_cast<char>(data[1]);
        if (data[1] & 4)
            b.resize(b.size() - b.size() / 3);
    }
    const int ab = plaincomparenocase(a, b), ba = plaincomparenocase(b, a);
    const std::string lowera = plainlowercase(a), lowerb = plainlowercase(b);
    ateverylevel([&] {
        if (comparenocase(a, b) != ab || comparenocase(b, a) != ba)
            std::abort();
        if (lowercase(a) != lowera || lowercase(b) != lowerb)
            std::abort();
    });
    return 0;
}
