/*
 * Splits a string into lines of runs, each run with one font size, reading line breaks and size
 * tags when rich text is on. Parse scans once and hands finished stretches to LineBuilder, which
 * merges runs and sizes the lines. Lines() caches the result, and PlainText joins it back together
 * without the tags that were understood.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {
// Holds at least one line from construction until Finish, so Append can use back() unchecked.
// Finish moves the lines out and must be the last call.
class LineBuilder {
public:
    explicit LineBuilder(float base) : base_(base) { lines_.push_back({{}, base}); }

    void Append(std::string_view s, float size) {
        if (s.empty()) return;
        TextLine& line = lines_.back();
        // Equal sizes can meet when a tag pair encloses nothing, as in a<size=30></size>b, which
        // stays one run.
        if (!line.runs.empty() && line.runs.back().size == size)
            line.runs.back().text.append(s);
        else
            line.runs.push_back({std::string(s), size});
    }
    void Break() { lines_.push_back({{}, base_}); }

    std::vector<TextLine> Finish() {
        for (TextLine& line : lines_) {
            // An empty line keeps the base size, so a blank line still has a height to lay out.
            if (line.runs.empty()) continue;
            // Starting from 0 lets a line of only small text be smaller than the base size.
            line.size = 0;
            for (const TextRun& r : line.runs) line.size = std::max(line.size, r.size);
        }
        return std::move(lines_);
    }

private:
    float base_;
    std::vector<TextLine> lines_;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // beyond ASCII may have as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The size a <size=...> value asks for, or nothing when it is not one we read.
std::optional<float> SizeValue(std::string_view value, float base, float current) {
    if (value.empty()) return std::nullopt;
    bool relative = false, percent = false;
    char sign = 0;
    if (value.front() == '+' || value.front() == '-') {
        sign = value.front();
        relative = true;
        value.remove_prefix(1);
    }
    if (value.size() > 1 && value.back() == '%') {
        percent = true;
        value.remove_suffix(1);
    } else if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "px") {
        value.remove_suffix(2);
    }
    float number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must use up the whole value, so 20abc is refused, as is a second minus sign after
    // the one already removed.
    if (ec != std::errc() || end != value.data() + value.size() || number < 0) return std::nullopt;
    // A percentage refers to the base size even inside another size tag: with a base of 40, 50%
    // gives 20.
    if (percent) return base * number / 100.0f;
    // Signed values change the enclosing size: +10 inside 30 gives 40, and -50 inside 30 stops at
    // 0.
    if (relative) return std::max(0.0f, current + (sign == '-' ? -number : number));
    return number;
}
}  // namespace

std::vector<TextLine> Text::Parse(const std::string& text, float fontSize, bool richText) {
    LineBuilder out(fontSize);
    // A stack of open sizes. The bottom entry is the base size and is never popped, so back() is
    // valid throughout.
    std::vector<float> sizes{fontSize};
    size_t i = 0, plainStart = 0;
    // Emits the pending text from plainStart up to end in the current size. It must run before
    // sizes changes: with a base of 20, a<size=+10>b</size>c gives runs of 20, 30 and 20.
    auto flush = [&](size_t end) {
        out.Append(std::string_view(text).substr(plainStart, end - plainStart), sizes.back());
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush(i);
            out.Break();
            plainStart = ++i;
            continue;
        }
        if (c != '<' || !richText) {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        if (close == std::string::npos) break;  // an unclosed '<' is plain text
        // Lowercased, so tags match in any letter case.
        const std::string tag = Lower(std::string_view(text).substr(i + 1, close - i - 1));
        bool known = true;
        if (tag == "br" || tag == "br/" || tag == "br /") {
            flush(i);
            out.Break();
        } else if (tag.rfind("size=", 0) == 0) {
            std::string value = tag.substr(5);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (auto size = SizeValue(value, fontSize, sizes.back())) {
                flush(i);
                sizes.push_back(*size);
            } else {
                known = false;
            }
        } else if (tag == "/size") {
            flush(i);
            // A closing tag with no open size is dropped from the text and changes nothing.
            if (sizes.size() > 1) sizes.pop_back();
        } else {
            known = false;
        }
        if (known) {
            i = close + 1;
            plainStart = i;
        } else {
            i = close + 1;  // kept as text: it is flushed with the plain characters around it
        }
    }
    flush(text.size());
    return out.Finish();
}

const std::vector<TextLine>& Text::Lines() const {
    // The inputs are compared on each call, so a change to any of them leads to a new parse at the
    // next read. The returned reference is to the cache, whose contents that parse replaces.
    if (parsedSize_ != fontSize || parsedRich_ != richText || parsedText_ != text) {
        lines_ = Parse(text, fontSize, richText);
        parsedText_ = text;
        parsedSize_ = fontSize;
        parsedRich_ = richText;
    }
    return lines_;
}

std::string Text::PlainText() const {
    std::string out;
    const auto& lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        // The break goes before each line but the first, so no newline is added at the end.
        if (i) out += '\n';
        for (const TextRun& r : lines[i].runs) out += r.text;
    }
    return out;
}
