// Test support: a file of tests/fixtures as text, and a model's problems as "LINE: TEXT" lines.
#pragma once

#include "report/report.h"

#include <string>

std::string fixturetext(const std::string& name);
std::string problemlines(const deskreport::report& model);
