// The comparison beneath comparenocase, on bytes in memory, so that tests can place texts
// anywhere, next to unreadable memory too.
#pragma once

#include <cstddef>

// comparenocase of the texts at p and q, where the bytes from 0 to m are readable in both and
// p[m] or q[m] is NUL. Reads no byte past m in either.
int comparefolded(const unsigned char* p, const unsigned char* q, std::size_t m);
