/*
 * Turns lines of sized text runs into an RGBA image. Each run is given one font by RoleFor, its
 * FontFace delivers a coverage bitmap, and Render stacks the bitmaps on shared baselines, then
 * lets ApplyEffects add a rim and a shadow. Measure repeats the same line arithmetic without
 * making pixels, so the two have to change together. The process shares one instance: UseAside
 * queues a job that uses it on a worker, and Shared returns it only once that job is finished.
 */
#include "platform/render/TextRasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/log/Debug.h"
#include "platform/render/detail/FontFace.h"
#include "platform/render/detail/TextEffectPasses.h"
#include "platform/thread/WorkerQueue.h"

namespace {

// The code points of a UTF-8 string; a malformed byte is skipped.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a character.
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // A sequence cut off by the end of the string is skipped: a two-byte lead at index 2 of a
        // 3-byte string gives 2 + 1 >= 3. The added 1 keeps the test from rejecting a final ASCII
        // byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each following byte adds six bits. For C3
        // A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 233, the letter é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Letters (the image's alpha, in `color`) with a rim and a shadow under them, in a larger image.
void ApplyEffects(TextImage& image, glm::vec4 color, const TextEffects& fx) {
    const float rim = fx.outline() ? fx.outlineWidth : 0.0f;
    const float soft = fx.shadow() ? fx.shadowSoftness : 0.0f;
    const glm::vec2 shift = fx.shadow() ? fx.shadowOffset : glm::vec2(0.0f);
    // Room on every side for the rim, the blur and the larger of the two shifts, plus 2 spare
    // pixels. Rim 2, softness 3 and offset (1, -4) give 2 + 3 + 4 + 2 = 11, so a 40 pixel wide
    // image becomes 62. The same margin on all sides keeps the text centred.
    const int m =
        static_cast<int>(std::ceil(rim + soft + std::max(std::fabs(shift.x), std::fabs(shift.y)))) + 2;
    const int w = image.width + 2 * m, h = image.height + 2 * m;
    std::vector<float> letters(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            letters[static_cast<size_t>(y + m) * static_cast<size_t>(w) + static_cast<size_t>(x + m)] =
                image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                            static_cast<size_t>(x)) *
                               4 +
                           3] /
                255.0f;
    // Without a rim this is just the letters, so the shadow below can be cast from `outline` in
    // both cases and includes the rim when there is one.
    const std::vector<float> outline = rim > 0 ? render::detail::GrowRim(letters, w, h, rim) : letters;
    std::vector<float> shadow;
    if (fx.shadow()) {
        std::vector<float> moved(letters.size(), 0.0f);
        const int sx = static_cast<int>(std::lround(shift.x)), sy = static_cast<int>(std::lround(shift.y));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each target pixel looks back to where its shadow comes from; a source outside
                // the image leaves it at 0. Rows run downwards, so a positive y offset moves the
                // shadow down.
                const int fx0 = x - sx, fy0 = y - sy;
                if (fx0 < 0 || fy0 < 0 || fx0 >= w || fy0 >= h) continue;
                moved[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    outline[static_cast<size_t>(fy0) * static_cast<size_t>(w) + static_cast<size_t>(fx0)];
            }
        shadow = render::detail::BoxBlur(moved, w, h, static_cast<int>(std::lround(soft / 2)));
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < letters.size(); ++i) {
        // Shadow, then rim, then letters, each painted over what lies below.
        glm::vec4 c(glm::vec3(color), 0.0f);
        auto over = [&](glm::vec4 src, float cover) {
            const float a = src.a * cover;
            if (a <= 0) return;
            // Source-over with straight alpha: the colours are weighted by alpha and divided by
            // the result. Opaque paint at cover 0.5 over an alpha of 0.5 gives 0.5 + 0.5 × 0.5 =
            // 0.75. The early return above also keeps `out` from being 0 in the division.
            const float out = a + c.a * (1.0f - a);
            c = glm::vec4((glm::vec3(src) * a + glm::vec3(c) * c.a * (1.0f - a)) / out, out);
        };
        if (!shadow.empty()) over(fx.shadowColor, shadow[i]);
        if (rim > 0) over(fx.outlineColor, outline[i]);
        over(color, letters[i]);
        rgba[i * 4] = Byte(c.r);
        rgba[i * 4 + 1] = Byte(c.g);
        rgba[i * 4 + 2] = Byte(c.b);
        rgba[i * 4 + 3] = Byte(c.a);
    }
    image.width = w;
    image.height = h;
    // Tells the caller how far in from each edge the plain text image now sits.
    image.margin = m;
    image.rgba = std::move(rgba);
}

}  // namespace

TextRasterizer::TextRasterizer() {
    const FontChoice choice = FontChoice::Load();
    // Every role gets a FontFace object, even if its font cannot be used, so the methods below
    // dereference faces_ freely and ask available() instead of testing for null. The index is the
    // FontRole's value.
    for (int i = 0; i < kFontRoles; ++i)
        faces_[static_cast<size_t>(i)] =
            std::make_unique<render::detail::FontFace>(choice[static_cast<FontRole>(i)]);
    if (!available()) Debug::LogError("Text: no font found; texts will not be drawn");
}

TextRasterizer::~TextRasterizer() = default;

namespace {

// Never destroyed: a text still being lettered aside when the process ends keeps its fonts.
TextRasterizer& Instance() {
    static TextRasterizer& instance = *new TextRasterizer();
    return instance;
}

// Work handed to the background thread and not yet waited for; touched by the thread that calls Shared().
struct Aside {
    std::function<void(TextRasterizer&)> work;
    // Whoever flips this first runs the work, the worker or a caller of Shared, so it runs once.
    std::atomic<bool> begun{false};
    // Fulfilled only by the worker, after the work has returned.
    std::promise<void> done;
};
std::shared_ptr<Aside> gAside;

}  // namespace

TextRasterizer& TextRasterizer::Shared() {
    if (gAside) {
        // gAside is emptied before the work runs, so a call to Shared from work running on this
        // thread gets the instance instead of picking up the same job again.
        const std::shared_ptr<Aside> aside = std::move(gAside);
        gAside.reset();
        // If the worker has not started, the caller does the job itself rather than wait for the
        // queue; the worker later finds `begun` set and leaves. Otherwise the caller blocks until
        // the worker is done with the fonts.
        if (!aside->begun.exchange(true))
            aside->work(Instance());
        else
            aside->done.get_future().wait();
    }
    return Instance();
}

void TextRasterizer::UseAside(std::function<void(TextRasterizer&)> work) {
    Shared();  // one piece of work aside at a time
    auto aside = std::make_shared<Aside>();
    aside->work = std::move(work);
    gAside = aside;
    // The lambda holds its own reference, so the Aside outlives gAside when Shared has already
    // taken the job.
    WorkerQueue::Run([aside] {
        if (aside->begun.exchange(true)) return;
        aside->work(Instance());
        aside->done.set_value();
    });
}

bool TextRasterizer::available() const {
    // One usable font is enough, so a particular role may still be unavailable; RoleFor deals with
    // that.
    return std::any_of(faces_.begin(), faces_.end(), [](const auto& f) { return f->available(); });
}

const std::string& TextRasterizer::FacePath(FontRole role) const {
    return faces_[static_cast<size_t>(role)]->path();
}

bool TextRasterizer::HasGlyph(char32_t codepoint) {
    return std::any_of(faces_.begin(), faces_.end(),
                       [codepoint](const auto& f) { return f->available() && f->HasGlyph(codepoint); });
}

bool TextRasterizer::Covers(FontRole role, const std::string& utf8) {
    render::detail::FontFace& face = FaceOf(role);
    if (!face.available()) return false;
    // Spaces and control characters need no glyph. An empty string is therefore covered by any
    // available face.
    for (char32_t cp : CodePoints(utf8))
        if (cp > 0x20 && !face.HasGlyph(cp)) return false;
    return true;
}

// Picks one font for the whole string, never glyph by glyph: the face's own role first, then for
// Display its CJK companion, then the first role that has every character. If none does, the
// second loop settles for the first font that is available at all.
FontRole TextRasterizer::RoleFor(TextFace face, const std::string& utf8) {
    const FontRole own = face == TextFace::Display ? FontRole::Display : FontRole::Plain;
    if (Covers(own, utf8)) return own;
    if (face == TextFace::Display && Covers(FontRole::DisplayCjk, utf8)) return FontRole::DisplayCjk;
    // Whatever is there, the fallback first: it covers the most.
    for (FontRole r : {FontRole::Fallback, own, FontRole::DisplayCjk, FontRole::Plain, FontRole::Display})
        if (Covers(r, utf8)) return r;
    for (FontRole r : {FontRole::Fallback, own, FontRole::DisplayCjk, FontRole::Plain, FontRole::Display})
        if (FaceOf(r).available()) return r;
    // Reached only when no font is available, which RunWidth, Measure and Render rule out before
    // they call this.
    return FontRole::Fallback;
}

int TextRasterizer::RunWidth(TextFace face, int pixelSize, const std::string& utf8) {
    if (utf8.empty() || !available()) return 0;
    return FaceOf(RoleFor(face, utf8)).Width(std::max(1, pixelSize), utf8);
}

// Gives the size of the plain text block. Effects are not counted: with them, Render's image is
// larger by its margin on each side.
glm::ivec2 TextRasterizer::Measure(const std::vector<TextLine>& lines, float pixelsPerUnit, float lineSpacing,
                                   TextFace face) {
    glm::ivec2 block(0);
    if (!available()) return block;
    auto pixels = [&](float size) {
        // At least 1, so a tiny or zero size never asks the font for 0 pixels.
        return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        int width = 0, ascent = 0, descent = 0;
        // A blank line has no run to measure, so its height comes from the metrics at the line's
        // own size.
        if (line.runs.empty()) {
            if (const auto m = FaceOf(RoleFor(face, std::string())).MetricsAt(pixels(line.size))) {
                ascent = m->ascent;
                descent = m->descent;
            }
        }
        for (const TextRun& run : line.runs) {
            if (run.text.empty()) continue;
            render::detail::FontFace& f = FaceOf(RoleFor(face, run.text));
            width += f.Width(pixels(run.size), run.text);
            if (const auto m = f.MetricsAt(pixels(run.size))) {
                ascent = std::max(ascent, m->ascent);
                descent = std::max(descent, m->descent);
            }
        }
        block.x = std::max(block.x, width);
        // As Render stacks them: every line but the last takes its spaced height.
        block.y +=
            i + 1 < lines.size()
                ? std::max(1,
                           static_cast<int>(std::lround(static_cast<float>(ascent + descent) * lineSpacing)))
                : ascent + descent;
    }
    return block;
}

TextImage TextRasterizer::Render(const std::string& text, int pixelSize, glm::vec4 color,
                                 TextAlignment alignment) {
    // Parse is given the size in pixels already, hence a scale of 1.
    return Render(Text::Parse(text, static_cast<float>(pixelSize)), 1.0f, color, alignment);
}

TextImage TextRasterizer::Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                                 TextAlignment alignment, float lineSpacing, TextFace face,
                                 const TextEffects& effects) {
    TextImage image;
    if (!available()) return image;
    using render::detail::GlyphRun;
    struct LaidLine {
        std::vector<GlyphRun> pieces;
        int width = 0, ascent = 0, descent = 0;
    };
    std::vector<LaidLine> laid;
    auto pixels = [&](float size) {
        return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    };
    for (const TextLine& line : lines) {
        LaidLine l;
        // An empty line still takes the height of its size.
        const FontRole lineRole = RoleFor(face, line.runs.empty() ? std::string() : line.runs.front().text);
        const auto lineFont = FaceOf(lineRole).MetricsAt(pixels(line.size));
        // The image has no size yet at this point, so the whole text comes back empty.
        if (!lineFont) return image;
        // A line with runs starts at 0 and grows to its highest ascent and deepest descent, which
        // may come from different runs.
        l.ascent = line.runs.empty() ? lineFont->ascent : 0;
        l.descent = line.runs.empty() ? lineFont->descent : 0;
        for (const TextRun& run : line.runs) {
            std::optional<GlyphRun> piece =
                FaceOf(RoleFor(face, run.text)).Render(pixels(run.size), run.text);
            // A run that yields no bitmap takes no width, and the rest of the line closes up.
            if (!piece) continue;
            l.width += piece->width;
            l.ascent = std::max(l.ascent, piece->ascent);
            l.descent = std::max(l.descent, piece->height - piece->ascent);
            l.pieces.push_back(std::move(*piece));
        }
        laid.push_back(std::move(l));
    }
    auto lineHeight = [&](const LaidLine& l) {
        return std::max(
            1, static_cast<int>(std::lround(static_cast<float>(l.ascent + l.descent) * lineSpacing)));
    };
    for (size_t i = 0; i < laid.size(); ++i) {
        image.width = std::max(image.width, laid[i].width);
        // The last line keeps its full height so its descenders are not cut.
        image.height += i + 1 < laid.size() ? lineHeight(laid[i]) : laid[i].ascent + laid[i].descent;
    }
    if (image.width > 0 && image.height > 0) {
        const auto r = static_cast<uint8_t>(std::clamp(color.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        const auto g = static_cast<uint8_t>(std::clamp(color.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        const auto b = static_cast<uint8_t>(std::clamp(color.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        // Clear pixels carry the text's colour too: filtering mixes them into the glyphs' edges, and black
        // ones would darken a light text drawn small.
        image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = r;
            image.rgba[i + 1] = g;
            image.rgba[i + 2] = b;
            image.rgba[i + 3] = 0;
        }
        const float a = std::clamp(color.a, 0.0f, 1.0f);
        int top = 0;
        for (const LaidLine& l : laid) {
            int x = alignment == TextAlignment::Left    ? 0
                    : alignment == TextAlignment::Right ? image.width - l.width
                                                        : (image.width - l.width) / 2;
            for (const GlyphRun& p : l.pieces) {
                // Puts all runs of a line on one baseline: in a line of ascent 30, a run of ascent
                // 20 starts 10 rows lower.
                const int y0 = top + l.ascent - p.ascent;
                for (int y = 0; y < p.height; ++y) {
                    const int ty = y0 + y;
                    // Tight spacing can push rows out of the image. At spacing 0.5, a 40 row line
                    // followed by one of 10 gives a height of 20 + 10 = 30, so the first line's
                    // last 10 rows have nowhere to go.
                    if (ty < 0 || ty >= image.height) continue;
                    const uint8_t* src =
                        p.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
                    for (int px = 0; px < p.width; ++px) {
                        const int tx = x + px;
                        if (tx < 0 || tx >= image.width) continue;
                        const uint8_t coverage = src[px];
                        if (coverage == 0) continue;
                        uint8_t* dst =
                            &image.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(image.width) +
                                         static_cast<size_t>(tx)) *
                                        4];
                        dst[0] = r;
                        dst[1] = g;
                        dst[2] = b;
                        // Lines set closer than their height overlap; taking the maximum keeps a
                        // faint edge of one from erasing a solid stroke of another.
                        dst[3] =
                            std::max(dst[3], static_cast<uint8_t>(static_cast<float>(coverage) * a + 0.5f));
                    }
                }
                x += p.width;
            }
            top += lineHeight(l);
        }
    }
    // Comes last because the effects are grown from the finished alpha channel and replace the
    // image with a larger one.
    if (!image.empty() && effects.any()) ApplyEffects(image, color, effects);
    return image;
}
