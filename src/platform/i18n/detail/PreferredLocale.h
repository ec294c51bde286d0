#pragma once
// The first language the user prefers, as the backend's platform reports it ("en_US", "zh-CN"); empty
// when it reports none.

#include <string>

namespace i18n::detail {

std::string PreferredLocale();

}  // namespace i18n::detail
