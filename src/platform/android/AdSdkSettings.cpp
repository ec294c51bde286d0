/*
 * Turns text into advertising settings. Set is the one place where a value is checked and stored;
 * ApplyJson and ApplyList only cut their input into key and value pairs and pass them to it. A
 * refused value leaves its field alone and adds a message to the caller's list, and the remaining
 * pairs are still applied. Sources can therefore be applied one after another, a later one
 * overriding only the keys it names.
 */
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

// Accepts a number only if it fills the whole text, so "3s" fails. The result may already be
// written when this returns false, as with 3 here, which is why callers parse into a local and not
// into the field.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over first.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // from_chars also reads "inf" and "nan"; the finite check refuses them, and the range tests in
    // Set rely on that, because a NaN would pass each of their comparisons.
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
    // Six significant digits without trailing zeros: 0.5 gives "0.5" and 3600 gives "3600".
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// What happens after a bad setting: a known one keeps its value, an unknown one is left out.
std::string Consequence(const std::string& key);

// These words, like those of CloseName, have to stay the ones Set accepts for the same values.
const char* VerdictName(AdSdkSettings::Verdict v) {
    switch (v) {
        case AdSdkSettings::Verdict::True:
            return "true";
        case AdSdkSettings::Verdict::False:
            return "false";
        default:
            return "none";
    }
}

const char* CloseName(AdSdkSettings::CloseReport c) {
    switch (c) {
        case AdSdkSettings::CloseReport::Once:
            return "once";
        case AdSdkSettings::CloseReport::Twice:
            return "twice";
        default:
            return "never";
    }
}
}  // namespace

namespace {
// Completes the message of a failed Set. A bad fill ends in "; keeping fill as it was", which
// holds because Set stores nothing before its checks have passed.
std::string Consequence(const std::string& key) {
    for (const std::string& known : AdSdkSettings::Keys())
        if (known == key) return "; keeping " + key + " as it was";
    return "; ignored";
}
}  // namespace

// A new setting needs its name here as well as a branch in Set. With the branch alone it would
// work, but a bad value would be reported as ignored and the name would be missing from the list
// shown for unknown keys.
const std::vector<std::string>& AdSdkSettings::Keys() {
    static const std::vector<std::string> keys = {
        "enabled",          "fill",  "latency",   "error",         "duration",    "verify",
        "verifyAfterClose", "close", "showFails", "downloadFails", "verifyTwice", "verifyBeforeShow"};
    return keys;
}

// Writes error only on failure, so a caller may test either the result or an error string that was
// empty before the call.
bool AdSdkSettings::Set(std::string_view key, std::string_view value, std::string& error) {
    const std::string k(key);
    // Returns false so that a branch can report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = k + " " + what + " (got " + Quoted(value) + ")";
        return false;
    };
    auto flag = [&](bool& field) {
        bool v = false;
        if (!ParseBool(value, v)) return fail("takes true or false");
        field = v;
        return true;
    };
    if (k == "enabled") return flag(enabled);
    if (k == "verifyAfterClose") return flag(verifyAfterClose);
    if (k == "showFails") return flag(showFails);
    if (k == "verifyTwice") return flag(verifyTwice);
    if (k == "verifyBeforeShow") return flag(verifyBeforeShow);
    if (k == "downloadFails") return flag(downloadFails);
    if (k == "fill") {
        double v = 0;
        if (!ParseNumber(value, v) || v < 0 || v > 1) return fail("takes a number from 0 to 1");
        fill = v;
        return true;
    }
    if (k == "latency") {
        double v = 0;
        if (!ParseNumber(value, v) || v < 0 || v > kLongestLatency)
            return fail("takes seconds from 0 to " + Number(kLongestLatency));
        latency = v;
        return true;
    }
    if (k == "duration") {
        double v = 0;
        if (!ParseNumber(value, v) || v <= 0 || v > kLongestAd)
            return fail("takes seconds above 0, at most " + Number(kLongestAd));
        duration = v;
        return true;
    }
    if (k == "error") {
        // Splits at the first colon, so "7:no ad: wait" gives code 7 and the message "no ad:
        // wait". The message may be empty, the code may not. Without a colon the whole value is
        // taken as the code text, and the test for a missing colon below refuses it even when it
        // is a valid number.
        const size_t colon = value.find(':');
        int code = 0;
        const std::string_view codeText = value.substr(0, colon);
        const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (colon == std::string_view::npos || codeText.empty() || ec != std::errc() ||
            end != codeText.data() + codeText.size())
            return fail("takes CODE:MESSAGE, for example 20001:no ad to show");
        // Code and message are stored together after all checks, so a bad value never changes just
        // one of them.
        errorCode = code;
        errorMessage = std::string(value.substr(colon + 1));
        return true;
    }
    if (k == "verify") {
        if (value == "true")
            verify = Verdict::True;
        else if (value == "false")
            verify = Verdict::False;
        else if (value == "none")
            verify = Verdict::None;
        else
            return fail("takes true, false or none");
        return true;
    }
    if (k == "close") {
        if (value == "once")
            close = CloseReport::Once;
        else if (value == "twice")
            close = CloseReport::Twice;
        else if (value == "never")
            close = CloseReport::Never;
        else
            return fail("takes once, twice or never");
        return true;
    }
    std::string known;
    for (const std::string& name : Keys()) known += (known.empty() ? "" : ", ") + name;
    error = "unknown setting " + Quoted(key) + " (settings: " + known + ")";
    return false;
}

void AdSdkSettings::ApplyJson(std::string_view text, const std::string& source,
                              std::vector<std::string>& errors) {
    JsonDocument doc;
    std::string reason;
    // Text that does not parse, or a root that is not an object, gives a single message and leaves
    // every setting as it was before the call.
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
        // Fresh for each key: the result of Set is not looked at, so an empty string here is what
        // marks success.
        std::string error;
        if (value.isObject() || !value.Items().empty())
            error = key + " takes a plain value";
        else
            Set(key, value.Text(), error);
        if (!error.empty()) errors.push_back(source + ": " + error + Consequence(key));
    }
}

// For "fill=0.5, close=twice" the first round takes "fill=0.5" and leaves " close=twice", whose
// leading space Trim removes in the next. When a key occurs twice, the later valid value wins. A
// comma always ends an item, so an error message containing one cannot be given in this form.
void AdSdkSettings::ApplyList(std::string_view list, const std::string& source,
                              std::vector<std::string>& errors) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string item = Trim(list.substr(0, comma));
        // Moves past the item before any continue below, so a skipped or malformed item cannot
        // stall the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // Lets doubled and trailing commas pass without a message.
        if (item.empty()) continue;
        // Only the first equals sign separates, so a value may contain more of them.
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
    // Starts from a std::string because the pieces after it are joined with +, which does not work
    // between two plain literals. Numbers go through Number, so a latency of 0.1234567 is shown as
    // 0.123457.
    return std::string("enabled=") + (enabled ? "true" : "false") + ",fill=" + Number(fill) +
           ",latency=" + Number(latency) + ",error=" + std::to_string(errorCode) + ":" + errorMessage +
           ",duration=" + Number(duration) + ",verify=" + VerdictName(verify) +
           ",verifyAfterClose=" + (verifyAfterClose ? "true" : "false") + ",close=" + CloseName(close) +
           ",showFails=" + (showFails ? "true" : "false") +
           ",downloadFails=" + (downloadFails ? "true" : "false") +
           ",verifyTwice=" + (verifyTwice ? "true" : "false") +
           ",verifyBeforeShow=" + (verifyBeforeShow ? "true" : "false");
}
