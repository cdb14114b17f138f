// Small texts of the reader: handles, and safe quotes of untrusted bytes.
#include "report/report.h"

#include "text/text.h"

#include <algorithm>

namespace deskreport {

std::string handletext(std::uint32_t handle) {
    return stringformat("%08lx", static_cast<unsigned long>(handle));
}

std::string excerpt(std::string_view bytes) {
    constexpr std::size_t most = 60;
    bytevector shown(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), most)));
    std::string text = escapebytes(shown, "\r\n\t\"'", false);
    if (bytes.size() > most)
        text += "...";
    return text.empty() ? "(empty)" : text;
}

} // namespace deskreport
