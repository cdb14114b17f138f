// The packer, field by field, byte by byte.
#include "reference.h"

// Appends each field to the end of `out` in list order, leaving the bytes already there as they
// are. A problem in a field becomes a text in `messages` and the loop goes on with the next field,
// so one call can both append bytes and report errors.
void plainbufpack(plainbytes& out, const std::vector<plainfield>& fields,
                  std::vector<std::string>& messages) {
    for (const plainfield& f : fields) {
        switch (f.kind) {
        case 'B': {
            plainbytes copy = *f.bytes; // the bytes may be `out` itself
            out.insert(out.end(), copy.begin(), copy.end());
            break;
        }
        case 'C':
            out.push_back(static_cast<unsigned char>(f.value));
            break;
        case 'S': {
            std::size_t n = f.text->size();
            if (n > 255) {
                messages.push_back("ERROR: bufpack: a string of " + std::to_string(n) +
                                   " bytes is longer than 255; packed its first 255\n");
                n = 255;
            }
            out.push_back(static_cast<unsigned char>(n));
            out.insert(out.end(), f.text->begin(), f.text->begin() + static_cast<long>(n));
            break;
        }
        case 'V':
            // Low byte first: 0x11223344 is appended as 44 33 22 11.
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<unsigned char>(f.value >> (8 * i)));
            break;
        case 'v':
            // Only the low 16 bits go out: 0x12345 is appended as 45 23.
            for (int i = 0; i < 2; ++i)
                out.push_back(static_cast<unsigned char>(f.value >> (8 * i)));
            break;
        default:
            messages.push_back("ERROR: unknown pack format character\n");
            break;
        }
    }
}
