// The snapshot page with its style sheet and scripts, built from view/page/ at build time:
// the text before the snapshot's data and the text after it.
#pragma once

namespace deskreport {

extern const char* const pagebefore;
extern const char* const pageafter;

} // namespace deskreport
