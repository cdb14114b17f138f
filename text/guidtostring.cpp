// The text form of a GUID: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower-case hex.
#include "platform/platform.h"
#include "text/text.h"

// Passes the GUID's fields to stringformat in order: Data1 as eight digits, Data2 and Data3 as
// four each, then Data4 byte by byte, two before the last hyphen and six after it. The casts make
// each argument's type match its conversion.
std::string guidtostring(const GUID& guid) {
    return stringformat("{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                        static_cast<unsigned long>(guid.Data1), static_cast<unsigned>(guid.Data2),
                        static_cast<unsigned>(guid.Data3), static_cast<unsigned>(guid.Data4[0]),
                        static_cast<unsigned>(guid.Data4[1]), static_cast<unsigned>(guid.Data4[2]),
                        static_cast<unsigned>(guid.Data4[3]), static_cast<unsigned>(guid.Data4[4]),
                        static_cast<unsigned>(guid.Data4[5]), static_cast<unsigned>(guid.Data4[6]),
                        static_cast<unsigned>(guid.Data4[7]));
}
