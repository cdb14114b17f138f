#include "support/reporttext.h"

#include <fstream>
#include <iterator>

std::string fixturetext(const std::string& name) {
    std::ifstream in(std::string(DESKSNAP_FIXTURES) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string problemlines(const deskreport::report& model) {
    std::string all;
    for (const deskreport::problem& p : model.problems)
        all += std::to_string(p.line) + ": " + p.text + "\n";
    return all;
}
