// The number of a handle or an address as the report prints it: "%08lx" takes an unsigned long.
#pragma once

#include <cstdint>

inline unsigned long handlevalue(const void* handle) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}
