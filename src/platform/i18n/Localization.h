#pragma once
// The localization table: key → text for the loaded culture code ("en" or "zh-CHS"), read from
// assets/i18n/<code>.json. Formats hold one placeholder "{0}".

#include <string>

enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Other };

class Localization {
public:
    // Loads the table of a culture code; false (and the table left empty) when its file is missing or bad.
    static bool LoadCulture(const std::string& cultureCode);
    static const std::string& loadedCultureCode();
    // The text of a key in the loaded table; the key itself when it is missing.
    static std::string Get(const std::string& key);
    static bool Has(const std::string& key);
    static std::string Format(const std::string& key, const std::string& argument);

    // The device's language: an override (--lang) if set, else SDL's preferred locales, else LC_ALL/LANG.
    static SystemLanguage systemLanguage();
    static void OverrideSystemLanguage(const std::string& cultureCode);
    static void ClearOverride();
    // No override and no table loaded, as at the process's start.
    static void Reset();
    // Maps a locale name such as "zh_CN.UTF-8", "zh-Hant" or "en_US" to a system language.
    static SystemLanguage FromLocaleName(const std::string& locale);
};
