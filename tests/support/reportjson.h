// Test support: the JSON text that the reader writes for a model, and that text read back.
#pragma once

#include "report/json.h"
#include "support/jsondoc.h"

#include <string>

std::string reportjsontext(const deskreport::report& model, deskreport::codepage page,
                           deskreport::jsonlayout layout = deskreport::jsonlayout::indented);
deskreport::jsondoc reportjson(const deskreport::report& model, deskreport::codepage page);
