// Probing walks over memory that may not be readable, shared by the text tests and the value
// rendering: one cursor carries what its probes found readable from one walk to the next.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Memory is readable or not by whole pages of at least this size.
constexpr std::uintptr_t pagestretch = 4096;
// The first probe of a walk covers this many bytes; each further one twice as many as the one
// before, up to a page, so that short texts cost little and long ones one probe per page.
constexpr std::size_t firststretch = 64;

// Moves forward through memory and knows how many bytes ahead of its position a probe has
// found readable. A probe covers a stretch that ends at the latest with the current page;
// where that stretch is not wholly readable it falls back to the exact probe of the bytes
// asked for, which gives the answer of a probe of those bytes alone.
class probecursor {
  public:
    explicit probecursor(const void* address)
        : position(static_cast<const unsigned char*>(address)) {}

    // True when the next n bytes are readable.
    bool readable(std::size_t n) {
        if (known >= n)
            return true;
        std::uintptr_t here = reinterpret_cast<std::uintptr_t>(position);
        std::size_t stretch = pagestretch - (here & (pagestretch - 1));
        if (stretch > nextstretch)
            stretch = nextstretch;
        if (stretch < n)
            stretch = n;
        if (nextstretch < pagestretch)
            nextstretch *= 2;
        if (here + stretch >= here && !IsBadReadPtr(position, stretch)) {
            known = stretch;
            return true;
        }
        if (stretch == n || IsBadReadPtr(position, n))
            return false;
        known = n;
        return true;
    }

    unsigned char at(std::size_t i) const { return position[i]; }

    void advance(std::size_t n) {
        position += n;
        known -= n;
    }

  private:
    const unsigned char* position;
    std::size_t known = 0;
    std::size_t nextstretch = firststretch;
};

// The walks behind the text tests, from a cursor's position; the cursor is taken by value, so
// that several walks can start from what one probe found.
bool walknarrowtext(probecursor cursor, std::string& text);
bool walkwidetext(probecursor cursor, std::wstring& text);
std::uint32_t walkreadable(probecursor cursor, std::uint32_t limit);
std::string walktext(probecursor cursor);
