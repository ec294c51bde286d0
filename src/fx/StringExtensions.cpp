/*
 * Passes the key to Localization::Get and returns the result.
 */
#include "fx/StringExtensions.h"

#include "platform/i18n/Localization.h"

std::string StringExtensions::Localize(const std::string& key) {
    return Localization::Get(key);
}
