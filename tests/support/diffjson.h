// Test support: the JSON document of a diff, as the reader writes it, and read back.
#pragma once

#include "report/diff.h"
#include "support/jsondoc.h"

#include <string>
#include <vector>

std::string diffjsontext(const std::vector<deskreport::change>& changes);
deskreport::jsondoc diffdocument(const std::vector<deskreport::change>& changes);
