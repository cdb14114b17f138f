// Test support: a file of tests/fixtures as text, a model's problems as "LINE: TEXT" lines, and
// text as a shell saves it in UTF-16.
#pragma once

#include "report/report.h"

#include <cstdint>
#include <string>
#include <vector>

std::string fixturetext(const std::string& name);
std::string problemlines(const deskreport::report& model);
// The UTF-16 units of UTF-8 text.
std::vector<std::uint32_t> utf16of(const std::string& utf8);
// UTF-8 text as UTF-16 units in the byte order asked for, without a mark: what a shell writes.
std::string utf16units(const std::string& utf8, bool bigendian);
