#include "support/diffjson.h"

#include <sstream>

std::string diffjsontext(const std::vector<deskreport::change>& changes) {
    std::ostringstream out;
    deskreport::writediffjson(out, changes);
    return out.str();
}

deskreport::jsondoc diffdocument(const std::vector<deskreport::change>& changes) {
    return deskreport::jsondoc::parse(diffjsontext(changes));
}
