/*
 * Fits a text into a box by shrinking it, wrapping it and, as a last resort, cutting it with an
 * ellipsis. Fit tries the text's own lines at falling scales, then the same scales with Wrap, and
 * takes the first result that passes; at the smallest scale it folds surplus lines into the last
 * one and lets Ellipsize trim them. Widths come from Measurer, which falls back to an estimate
 * when no fonts are available. The work is done on scaled copies, so the lines cached in the Text
 * stay as they are.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/TextRasterizer.h"
#include "platform/ui/RectTransform.h"

namespace {
// Shrinking goes in steps of this fraction of the text's size: fine enough that a caption loses little.
constexpr float kScaleStep = 0.05f;
const std::string kEllipsis = "\xE2\x80\xA6";

// Length in bytes of the UTF-8 character that starts with this byte. A stray continuation byte
// counts as 1, so callers keep moving forward.
size_t CharLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// Ideographs, kana and their punctuation break anywhere; other scripts between words.
bool BreaksAnywhere(const std::string& s, size_t at) {
    // 0xE2 leads the characters from U+2000 on, so dashes, Hangul and emoji count here too;
    // Cyrillic and Thai letters, with lower lead bytes, do not.
    return static_cast<unsigned char>(s[at]) >= 0xE2 && CharLength(static_cast<unsigned char>(s[at])) >= 3;
}

class Measurer {
public:
    Measurer(const Text& text, float pixelsPerUnit)
        : text_(text), ppu_(std::max(pixelsPerUnit, 1e-3f)), fonts_(TextRasterizer::Shared().available()) {}

    float RunWidth(const std::string& s, float size) const {
        // Counts bytes, not characters: "abcd" at size 40 gives 4 * 40 * 0.5 = 80.
        if (!fonts_) return static_cast<float>(s.size()) * size * 0.5f;
        const int px = std::max(1, static_cast<int>(std::lround(size * ppu_)));
        return static_cast<float>(TextRasterizer::Shared().RunWidth(text_.face, px, s)) / ppu_;
    }
    glm::vec2 Extent(const std::vector<TextLine>& lines) const {
        if (!fonts_) {
            glm::vec2 e(0.0f);
            for (const TextLine& l : lines) {
                float w = 0;
                for (const TextRun& r : l.runs) w += RunWidth(r.text, r.size);
                e.x = std::max(e.x, w);
                e.y += l.size * text_.lineSpacing;
            }
            return e;
        }
        return glm::vec2(TextRasterizer::Shared().Measure(lines, ppu_, text_.lineSpacing, text_.face)) / ppu_;
    }
    float LineWidth(const TextLine& line) const {
        float w = 0;
        for (const TextRun& r : line.runs) w += RunWidth(r.text, r.size);
        return w;
    }

private:
    const Text& text_;
    float ppu_;
    bool fonts_;
};

std::vector<TextLine> Scaled(const std::vector<TextLine>& lines, float k) {
    std::vector<TextLine> out = lines;
    for (TextLine& l : out) {
        l.size *= k;
        for (TextRun& r : l.runs) r.size *= k;
    }
    return out;
}

// The height the lines ask for: each line its size times the spacing. Letters reach a little past their
// size, but a rectangle as tall as its text is how texts are authored, and it should not shrink them.
float NominalHeight(const std::vector<TextLine>& lines, float lineSpacing) {
    float h = 0;
    // The last line has no spacing under it: two lines of 40 at 1.2 ask for 48 + 40 = 88.
    for (size_t i = 0; i < lines.size(); ++i)
        h += lines[i].size * (i + 1 < lines.size() ? lineSpacing : 1.0f);
    return h;
}

void AppendTo(TextLine& line, const std::string& s, float size) {
    if (s.empty()) return;
    if (!line.runs.empty() && line.runs.back().size == size)
        line.runs.back().text += s;
    else
        line.runs.push_back({s, size});
    line.size = std::max(line.size, size);
}

void TrimEnd(TextLine& line) {
    while (!line.runs.empty()) {
        std::string& t = line.runs.back().text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (!t.empty()) break;
        line.runs.pop_back();
    }
}

// Greedy line filling: a word (with the spaces after it) or a single ideograph at a time.
std::vector<TextLine> Wrap(const std::vector<TextLine>& lines, float width, const Measurer& m) {
    std::vector<TextLine> out;
    for (const TextLine& source : lines) {
        TextLine current{{}, 0};
        float used = 0;
        auto newLine = [&] {
            TrimEnd(current);
            // An empty line has no run to give it a size; the source line's size keeps its height.
            if (current.runs.empty()) current.size = source.size;
            out.push_back(std::move(current));
            current = TextLine{{}, 0};
            used = 0;
        };
        for (const TextRun& run : source.runs) {
            const std::string& s = run.text;
            size_t i = 0;
            while (i < s.size()) {
                size_t end = i;
                if (BreaksAnywhere(s, i)) {
                    end = i + CharLength(static_cast<unsigned char>(s[i]));
                } else {
                    while (end < s.size() && s[end] != ' ' && !BreaksAnywhere(s, end))
                        end += CharLength(static_cast<unsigned char>(s[end]));
                }
                while (end < s.size() && s[end] == ' ') ++end;
                const std::string token = s.substr(i, end - i);
                std::string bare = token;
                while (!bare.empty() && bare.back() == ' ') bare.pop_back();
                // Trailing spaces may hang over the edge: at width 100 with 70 used, a word of 25
                // plus a space of 10 stays, and the next word wraps. A word wider than the box
                // gets a line to itself, since an empty line is not broken.
                if (used > 0 && used + m.RunWidth(bare, run.size) > width) newLine();
                AppendTo(current, token, run.size);
                used += m.RunWidth(token, run.size);
                i = end;
            }
        }
        newLine();
    }
    return out;
}

// Cuts the line's last characters until it and an ellipsis fit `width`.
bool Ellipsize(TextLine& line, float width, const Measurer& m) {
    if (m.LineWidth(line) <= width) return false;
    // Taken before cutting, for the case where no run is left to give the ellipsis its size.
    const float size = line.runs.empty() ? line.size : line.runs.back().size;
    while (!line.runs.empty()) {
        std::string& t = line.runs.back().text;
        size_t cut = t.size();
        while (cut > 0 && (static_cast<unsigned char>(t[cut - 1]) & 0xC0) == 0x80) --cut;
        // Steps over the lead byte that the loop above stopped at, so a character goes as a whole
        // and no partial UTF-8 is left.
        if (cut > 0) --cut;
        t.resize(cut);
        TrimEnd(line);
        TextLine trial = line;
        AppendTo(trial, kEllipsis, trial.runs.empty() ? size : trial.runs.back().size);
        // Once nothing is left the ellipsis stands alone, even if it is wider than the box.
        if (m.LineWidth(trial) <= width || line.runs.empty()) {
            line = std::move(trial);
            return true;
        }
    }
    return true;
}

FittedText Result(std::vector<TextLine> lines, float scale, const Measurer& m) {
    FittedText f;
    // Measured before the lines are moved out.
    f.extent = m.Extent(lines);
    f.lines = std::move(lines);
    f.scale = scale;
    return f;
}
}  // namespace

namespace TextLayout {

FittedText Natural(const Text& text, float pixelsPerUnit) {
    const Measurer m(text, pixelsPerUnit);
    return Result(text.Lines(), 1.0f, m);
}

FittedText Fit(const Text& text, float pixelsPerUnit) {
    const RectTransform* rt = text.rectTransform();
    return Fit(text, rt ? rt->rect().size : glm::vec2(0.0f), pixelsPerUnit);
}

FittedText Fit(const Text& text, glm::vec2 box, float pixelsPerUnit) {
    const Measurer m(text, pixelsPerUnit);
    const std::vector<TextLine>& own = text.Lines();
    if (!text.fit || box.x <= 0 || box.y <= 0 || text.text.empty()) return Result(own, 1.0f, m);
    // The rim is drawn round the letters, so it takes room on both sides.
    const float width = std::max(1.0f, box.x - 2.0f * text.effects.outlineWidth);
    const float floor = std::clamp(text.minFontScale, 0.05f, 1.0f);
    auto fits = [&](const std::vector<TextLine>& lines) {
        if (NominalHeight(lines, text.lineSpacing) > box.y * 1.001f) return false;
        return std::all_of(lines.begin(), lines.end(),
                           [&](const TextLine& l) { return m.LineWidth(l) <= width; });
    };
    std::vector<float> scales;
    // For a floor of 0.6 this gives 1, 0.95 and so on to 0.65, then 0.6 itself. The small margin
    // keeps rounding from adding the floor twice.
    for (float k = 1.0f; k > floor + 1e-4f; k -= kScaleStep) scales.push_back(k);
    scales.push_back(floor);

    // Shrinking comes before wrapping: a text that fits unwrapped at the floor is not broken at a
    // larger size.
    for (float k : scales) {
        std::vector<TextLine> lines = Scaled(own, k);
        if (fits(lines)) return Result(std::move(lines), k, m);
    }
    if (text.wrap) {
        for (float k : scales) {
            std::vector<TextLine> lines = Wrap(Scaled(own, k), width, m);
            if (fits(lines)) {
                FittedText f = Result(std::move(lines), k, m);
                f.wrapped = true;
                return f;
            }
        }
    }
    // At the floor: as many lines as the height holds, the rest folded into the last, each cut to width.
    std::vector<TextLine> lines = Scaled(own, floor);
    const bool wrapped = text.wrap;
    if (wrapped) lines = Wrap(lines, width, m);
    const float lineHeight = own.empty() ? text.fontSize : own.front().size * floor * text.lineSpacing;
    // A box 100 high with text of 40 at floor 0.6 and spacing 1 has lines of 24 and room for 4.
    // The added 1e-3 saves a line lost to rounding, and at least one line is kept.
    const size_t room = std::max<size_t>(1, static_cast<size_t>(box.y / std::max(lineHeight, 1e-3f) + 1e-3f));
    bool cut = false;
    if (lines.size() > room) {
        TextLine& last = lines[room - 1];
        for (size_t i = room; i < lines.size(); ++i) {
            // The space stands in for the line break, so the words on either side do not run
            // together.
            AppendTo(last, " ", floor * text.fontSize);
            for (const TextRun& r : lines[i].runs) AppendTo(last, r.text, r.size);
        }
        lines.resize(room);
        cut = true;
    }
    // Ellipsize has to be the left operand: with cut first, a true value would skip the remaining
    // lines.
    for (TextLine& l : lines) cut = Ellipsize(l, width, m) || cut;
    FittedText f = Result(std::move(lines), floor, m);
    f.wrapped = wrapped && f.lines.size() > own.size();
    f.cut = cut;
    return f;
}

}  // namespace TextLayout
