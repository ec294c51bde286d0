#pragma once

#include <string>

struct StringExtensions {
    // The loaded localization table's text for a key (the key itself when the table lacks it).
    static std::string Localize(const std::string& key);
};
