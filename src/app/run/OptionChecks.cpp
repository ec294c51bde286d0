/*
 * Builds the CLI11 validators that judge an option's raw text before it is converted. Each
 * validator's function returns an empty string to accept the text, or a reason that quotes it to
 * refuse. The integer checks insist on plain digits first, so the conversions after them never
 * meet signs, spaces or letters.
 */
#include "app/run/OptionChecks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {
bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

CLI::Validator OptionChecks::WholeNumber(int64_t min, int64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const bool negative = !text.empty() && text[0] == '-';
            const std::string digits = negative ? text.substr(1) : text;
            // The 18-digit cap counts leading zeros too and keeps std::stoll from throwing, since
            // an int64_t holds any 18-digit number. With "-5" the digits are "5" and the value
            // becomes -5.
            if (!AllDigits(digits) || digits.size() > 18)
                return "takes a whole number from " + range + ", not \"" + text + "\"";
            const int64_t value = std::stoll(digits) * (negative ? -1 : 1);
            if (value < min || value > max) return "takes a whole number from " + range + ", not " + text;
            return {};
        },
        "NUMBER " + range);
}

CLI::Validator OptionChecks::Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string reason = "takes a whole number from 0 to " +
                                       std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" +
                                       text + "\"";
            if (!AllDigits(text)) return reason;
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good seed.
            errno = 0;
            (void)std::strtoull(text.c_str(), nullptr, 10);
            return errno == ERANGE ? reason : std::string();
        },
        "NUMBER");
}

CLI::Validator OptionChecks::Seconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string reason = "takes a number of seconds, zero or more, not \"" + text + "\"";
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(text.c_str(), &end);
            // Text left over after the number, as in "1.5s", leaves end short of the text's end.
            // strtod itself accepts "nan" and "inf", hence the isfinite test.
            if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
                !std::isfinite(value) || value < 0)
                return reason;
            return {};
        },
        "SECONDS");
}

CLI::Validator OptionChecks::NonEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return text.empty() ? "needs a value, not an empty text" : "";
        },
        "TEXT");
}
