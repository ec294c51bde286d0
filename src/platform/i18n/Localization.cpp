/*
 * Keeps one process-wide table of texts, refilled at each culture load, and separately works out
 * the device's language. Lookups fall back to the key itself, so they also answer before a load or
 * after a failed one. Loading a culture leaves the language override alone; only a full reset
 * drops both. The shared state has no lock, so a load must not overlap a lookup on another thread.
 */
#include "platform/i18n/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/files/Assets.h"
#include "platform/i18n/detail/PreferredLocale.h"
#include "platform/log/Debug.h"

namespace {
struct Table {
    std::string culture;
    std::map<std::string, std::string> texts;
    std::optional<SystemLanguage> override;
};
Table& T() {
    static Table table;
    return table;
}
std::string Lower(std::string s) {
    // tolower is undefined for negative values, so bytes above 127 must arrive as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

bool Localization::LoadCulture(const std::string& cultureCode) {
    Table& t = T();
    // Set before the file is opened, so after a failed load the code still names the culture that
    // was asked for.
    t.culture = cultureCode;
    t.texts.clear();
    const std::string path = Assets::Path("i18n/" + cultureCode + ".json");
    std::ifstream in(path);
    if (!in) {
        Debug::LogWarning("Localization table missing: " + path);
        return false;
    }
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& [key, value] : doc.items())
            if (value.is_string()) t.texts[key] = value.get<std::string>();
    } catch (const std::exception& e) {
        Debug::LogWarning("Localization table unreadable: " + path + ": " + e.what());
        // An exception midway through the loop may leave some texts stored; clearing keeps the
        // table all or nothing.
        t.texts.clear();
        return false;
    }
    return true;
}

const std::string& Localization::loadedCultureCode() {
    return T().culture;
}

std::string Localization::Get(const std::string& key) {
    const auto& texts = T().texts;
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

bool Localization::Has(const std::string& key) {
    return T().texts.count(key) > 0;
}

std::string Localization::Format(const std::string& key, const std::string& argument) {
    std::string text = Get(key);
    const auto at = text.find("{0}");
    // Replaces the first "{0}" only, and a "{0}" inside the argument stays as it is.
    if (at != std::string::npos) text.replace(at, 3, argument);
    return text;
}

SystemLanguage Localization::FromLocaleName(const std::string& locale) {
    const std::string l = Lower(locale);
    if (l.rfind("zh", 0) != 0)
        return l.rfind("en", 0) == 0 || l == "c" || l == "posix" ? SystemLanguage::English
                                                                 : SystemLanguage::Other;
    // A named script wins over the region: "zh-Hans-HK" is simplified although its region alone
    // would mean traditional.
    if (l.find("hans") != std::string::npos || l.find("chs") != std::string::npos)
        return SystemLanguage::ChineseSimplified;
    if (l.find("hant") != std::string::npos || l.find("cht") != std::string::npos)
        return SystemLanguage::ChineseTraditional;
    // Region decides when the script is not named.
    const std::string region = l.size() >= 5 && (l[2] == '_' || l[2] == '-') ? l.substr(3, 2) : "";
    // "zh_CN.UTF-8" is lowered to "zh_cn.utf-8", whose two characters from index 3 give "cn".
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

void Localization::OverrideSystemLanguage(const std::string& cultureCode) {
    T().override = cultureCode == "zh-CHS" ? SystemLanguage::ChineseSimplified : FromLocaleName(cultureCode);
}

void Localization::ClearOverride() {
    T().override.reset();
}

void Localization::Reset() {
    T() = Table{};
}

SystemLanguage Localization::systemLanguage() {
    if (T().override) return *T().override;
    if (const std::string preferred = i18n::detail::PreferredLocale(); !preferred.empty())
        return FromLocaleName(preferred);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first variable that is not empty decides, even when it maps to Other.
        if (value && *value) return FromLocaleName(value);
    }
    return SystemLanguage::English;
}
