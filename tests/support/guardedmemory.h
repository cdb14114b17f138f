// Test support: readable pages followed by one page that cannot be read, so that a probe that
// runs past the readable bytes meets real unreadable memory.
#pragma once

#include <cstddef>
#include <string>

class guardedmemory {
  public:
    explicit guardedmemory(std::size_t readablepages = 1);
    ~guardedmemory();
    guardedmemory(const guardedmemory&) = delete;
    guardedmemory& operator=(const guardedmemory&) = delete;

    // The first unreadable byte; the readable ones lie just before it.
    unsigned char* edge() const { return base + readable; }
    // Copies the bytes so that they end exactly at the edge and returns their address.
    unsigned char* atedge(const std::string& bytes);
    std::size_t pagesize() const { return page; }

  private:
    unsigned char* base = nullptr;
    std::size_t page = 0;
    std::size_t readable = 0;
};
