// Room for a large result, reserved so that writing it costs as few page faults as possible.
#pragma once

#include <cstddef>
#include <string>

// Reserves `size` characters in `out`. Where the system has large pages on request (Linux's
// transparent huge pages in "madvise" mode), a result of many megabytes asks for them: filling
// 300 MB then takes about 150 faults instead of 75,000, which is most of the time of a large
// dump. Elsewhere, and for smaller results, it is a plain reserve.
void reservelargetext(std::string& out, std::size_t size);
