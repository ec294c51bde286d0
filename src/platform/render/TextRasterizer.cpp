#include "platform/render/TextRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/detail/FontFace.h"

TextRasterizer::TextRasterizer() : face_(std::make_unique<render::detail::FontFace>()) {}

TextRasterizer::~TextRasterizer() = default;

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer instance;
    return instance;
}

bool TextRasterizer::available() const {
    return face_->available();
}

const std::string& TextRasterizer::fontPath() const {
    return face_->path();
}

bool TextRasterizer::HasGlyph(char32_t codepoint) {
    return face_->HasGlyph(codepoint);
}

TextImage TextRasterizer::Render(const std::string& text, int pixelSize, glm::vec4 color,
                                 TextAlignment alignment) {
    return Render(Text::Parse(text, static_cast<float>(pixelSize)), 1.0f, color, alignment);
}

TextImage TextRasterizer::Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                                 TextAlignment alignment, float lineSpacing) {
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
        const auto lineFont = face_->MetricsAt(pixels(line.size));
        if (!lineFont) return image;
        l.ascent = line.runs.empty() ? lineFont->ascent : 0;
        l.descent = line.runs.empty() ? lineFont->descent : 0;
        for (const TextRun& run : line.runs) {
            std::optional<GlyphRun> piece = face_->Render(pixels(run.size), run.text);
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
                const int y0 = top + l.ascent - p.ascent;
                for (int y = 0; y < p.height; ++y) {
                    const int ty = y0 + y;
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
                        dst[3] =
                            std::max(dst[3], static_cast<uint8_t>(static_cast<float>(coverage) * a + 0.5f));
                    }
                }
                x += p.width;
            }
            top += lineHeight(l);
        }
    }
    return image;
}
