// A check for a numeric option: a finite number in a range, said in words when it is not
// ("HOURS must be a number of 0 or more"). NaN and the infinities are refused.
#pragma once

#include <CLI/CLI.hpp>

#include <cmath>
#include <string>

namespace deskreport {

inline CLI::Validator finitenumber(double low, double high, std::string words) {
    return CLI::Validator(
        [low, high, words](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low ||
                value > high)
                return words + " (not " + text + ")";
            return {};
        },
        "", "finite");
}

} // namespace deskreport
