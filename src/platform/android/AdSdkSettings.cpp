#include "platform/android/AdSdkSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/json/JsonDocument.h"

namespace {
constexpr double kLongestLatency = 3600;
constexpr double kLongestAd = 600;

std::string Quoted(std::string_view v) {
    return "\"" + std::string(v) + "\"";
}

bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    return ec == std::errc() && end == last && std::isfinite(out);
}

bool ParseBool(std::string_view text, bool& out) {
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    return false;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

using Settings = AdSdkSettings;

constexpr Settings::Verdict kVerdicts[] = {Settings::Verdict::True, Settings::Verdict::False,
                                           Settings::Verdict::None};
constexpr Settings::CloseReport kCloseReports[] = {Settings::CloseReport::Once, Settings::CloseReport::Twice,
                                                   Settings::CloseReport::Never};

const char* VerdictName(Settings::Verdict v) {
    switch (v) {
        case Settings::Verdict::True:
            return "true";
        case Settings::Verdict::False:
            return "false";
        default:
            return "none";
    }
}

const char* CloseName(Settings::CloseReport c) {
    switch (c) {
        case Settings::CloseReport::Once:
            return "once";
        case Settings::CloseReport::Twice:
            return "twice";
        default:
            return "never";
    }
}

// One setting as the text forms know it. `parse` leaves the settings as they were and says what the
// setting takes when the value is not one; `describe` gives the value back in the form `parse` reads.
struct Setting {
    const char* key;
    std::string (*parse)(Settings& s, std::string_view value);
    std::string (*describe)(const Settings& s);
};

template <bool Settings::*Field>
std::string ParseFlag(Settings& s, std::string_view value) {
    bool v = false;
    if (!ParseBool(value, v)) return "takes true or false";
    s.*Field = v;
    return {};
}

template <bool Settings::*Field>
std::string DescribeFlag(const Settings& s) {
    return s.*Field ? "true" : "false";
}

template <double Settings::*Field>
std::string DescribeNumber(const Settings& s) {
    return Number(s.*Field);
}

template <bool Settings::*Field>
constexpr Setting Flag(const char* key) {
    return {key, ParseFlag<Field>, DescribeFlag<Field>};
}

// In the order Describe writes them.
const Setting kSettings[] = {
    Flag<&Settings::enabled>("enabled"),
    {"fill",
     [](Settings& s, std::string_view value) -> std::string {
         double v = 0;
         if (!ParseNumber(value, v) || v < 0 || v > 1) return "takes a number from 0 to 1";
         s.fill = v;
         return {};
     },
     DescribeNumber<&Settings::fill>},
    {"latency",
     [](Settings& s, std::string_view value) -> std::string {
         double v = 0;
         if (!ParseNumber(value, v) || v < 0 || v > kLongestLatency)
             return "takes seconds from 0 to " + Number(kLongestLatency);
         s.latency = v;
         return {};
     },
     DescribeNumber<&Settings::latency>},
    {"error",
     [](Settings& s, std::string_view value) -> std::string {
         const size_t colon = value.find(':');
         int code = 0;
         const std::string_view codeText = value.substr(0, colon);
         const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
         if (colon == std::string_view::npos || codeText.empty() || ec != std::errc() ||
             end != codeText.data() + codeText.size())
             return "takes CODE:MESSAGE, for example 20001:no ad to show";
         s.errorCode = code;
         s.errorMessage = std::string(value.substr(colon + 1));
         return {};
     },
     [](const Settings& s) { return std::to_string(s.errorCode) + ":" + s.errorMessage; }},
    {"duration",
     [](Settings& s, std::string_view value) -> std::string {
         double v = 0;
         if (!ParseNumber(value, v) || v <= 0 || v > kLongestAd)
             return "takes seconds above 0, at most " + Number(kLongestAd);
         s.duration = v;
         return {};
     },
     DescribeNumber<&Settings::duration>},
    {"verify",
     [](Settings& s, std::string_view value) -> std::string {
         for (const Settings::Verdict v : kVerdicts)
             if (value == VerdictName(v)) {
                 s.verify = v;
                 return {};
             }
         return "takes true, false or none";
     },
     [](const Settings& s) { return std::string(VerdictName(s.verify)); }},
    Flag<&Settings::verifyAfterClose>("verifyAfterClose"),
    {"close",
     [](Settings& s, std::string_view value) -> std::string {
         for (const Settings::CloseReport c : kCloseReports)
             if (value == CloseName(c)) {
                 s.close = c;
                 return {};
             }
         return "takes once, twice or never";
     },
     [](const Settings& s) { return std::string(CloseName(s.close)); }},
    Flag<&Settings::showFails>("showFails"),
    Flag<&Settings::downloadFails>("downloadFails"),
    Flag<&Settings::verifyTwice>("verifyTwice"),
    Flag<&Settings::verifyBeforeShow>("verifyBeforeShow"),
};

const Setting* Find(std::string_view key) {
    for (const Setting& s : kSettings)
        if (key == s.key) return &s;
    return nullptr;
}

// What happens after a bad setting: a known one keeps its value, an unknown one is left out.
std::string Consequence(const std::string& key) {
    return Find(key) ? "; keeping " + key + " as it was" : "; ignored";
}
}  // namespace

const std::vector<std::string>& AdSdkSettings::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const Setting& s : kSettings) out.emplace_back(s.key);
        return out;
    }();
    return keys;
}

bool AdSdkSettings::Set(std::string_view key, std::string_view value, std::string& error) {
    if (const Setting* setting = Find(key)) {
        const std::string takes = setting->parse(*this, value);
        if (takes.empty()) return true;
        error = std::string(key) + " " + takes + " (got " + Quoted(value) + ")";
        return false;
    }
    std::string known;
    for (const Setting& s : kSettings) known += std::string(known.empty() ? "" : ", ") + s.key;
    error = "unknown setting " + Quoted(key) + " (settings: " + known + ")";
    return false;
}

void AdSdkSettings::ApplyJson(std::string_view text, const std::string& source,
                              std::vector<std::string>& errors) {
    JsonDocument doc;
    std::string reason;
    if (!doc.Parse(text, &reason)) {
        errors.push_back(source + " cannot be read: " + reason + "; using the built-in advertising settings");
        return;
    }
    const JsonNode root = doc.Root();
    if (!root.isObject()) {
        errors.push_back(source + " is not a JSON object; using the built-in advertising settings");
        return;
    }
    for (const std::string& key : root.Keys()) {
        const JsonNode value = root[key];
        std::string error;
        if (value.isObject() || !value.Items().empty())
            error = key + " takes a plain value";
        else
            Set(key, value.Text(), error);
        if (!error.empty()) errors.push_back(source + ": " + error + Consequence(key));
    }
}

void AdSdkSettings::ApplyList(std::string_view list, const std::string& source,
                              std::vector<std::string>& errors) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string item = Trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            errors.push_back(source + ": " + Quoted(item) + " is not key=value");
            continue;
        }
        const std::string key = Trim(std::string_view(item).substr(0, eq));
        std::string error;
        if (!Set(key, Trim(std::string_view(item).substr(eq + 1)), error))
            errors.push_back(source + ": " + error + Consequence(key));
    }
}

std::string AdSdkSettings::Describe() const {
    std::string out;
    for (const Setting& s : kSettings)
        out += std::string(out.empty() ? "" : ",") + s.key + "=" + s.describe(*this);
    return out;
}
