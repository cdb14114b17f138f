// The snapshot page with its style sheet and scripts, built from view/page/ at build time:
// the text before the snapshot's data and the text after it.
#pragma once

namespace deskreport {

extern const char* const pagebefore;
extern const char* const pageafter;
// The page of the trend of the atom tables, the same way: before and after its data.
extern const char* const trendbefore;
extern const char* const trendafter;

} // namespace deskreport
