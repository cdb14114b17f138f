// The memory of a large dump text, made ready before the text is written into it.
#pragma once

#include <cstddef>

// Asks the system to back the `size` bytes at `begin` at once, instead of one page fault per
// page as the text is written. Small texts and systems without the request are left alone;
// the bytes are never changed.
void readydumppages(char* begin, std::size_t size);
