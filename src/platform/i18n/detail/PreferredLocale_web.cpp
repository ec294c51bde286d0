#include <cstdlib>

#include "platform/i18n/detail/PreferredLocale.h"

// The browser's first preferred language ("zh-CN"), malloc'd (web/library_quorvel.js).
extern "C" char* quorvel_browser_language();

namespace i18n::detail {

std::string PreferredLocale() {
    char* name = quorvel_browser_language();
    std::string result = name ? name : "";
    std::free(name);
    return result;
}

}  // namespace i18n::detail
