// TextRasterizer in the browser: stb_truetype on the font the page's data carries (the desktop's font,
// packed at kFontPath), in place of SDL_ttf and fontconfig. Sizes, ascents and line heights follow
// SDL_ttf's rules (a pixel size is the em size; the line is ascent + descent), so texts are laid out
// as on the desktop.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/log/Debug.h"
#include "platform/render/TextRasterizer.h"

namespace {

constexpr const char* kFontPath = "/fonts/wqy-microhei.ttc";

// The one font the process works from. info keeps a pointer into bytes instead of a copy, so bytes
// must neither change nor be freed while glyphs are still looked up or drawn.
struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0;  // font units; descent is negative
};

// Built on the first call and shared by every rasterizer and by RenderRun, which takes no font
// argument of its own.
Face& TheFace() {
    static Face face;
    return face;
}

// One size of the face: the scale and SDL_ttf's rounded metrics.
struct Sized {
    // Font units times this give pixels.
    float scale = 0;
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it
};

// Appends the file to `out` in 64 KiB chunks. A file that cannot be opened fails, and so does an
// empty one when `out` starts empty, as it does in the constructor.
bool LoadFile(const char* path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char chunk[64 * 1024];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return !out.empty();
}

// Decodes one UTF-8 code point; malformed bytes become U+FFFD and are skipped one at a time.
char32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many bytes follow: 0 for ASCII, 1 to 3 for longer forms,
    // -1 for a stray continuation byte or an invalid lead.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    // A sequence cut off by the end of the string is refused here, before the loop below could
    // read past it.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits: 5, 4 or 3 of them for 1, 2 or 3 following bytes. E4 BD
    // A0 starts as 4, becomes 0x13D after BD and 0x4F60 after A0.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so a valid character that begins inside the broken
            // sequence is still decoded by the next call.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// A run drawn white: coverage only, `height` = ascent + descent of its size.
struct Piece {
    int width = 0, height = 0, ascent = 0;
    std::vector<uint8_t> coverage;
};

// Works in two passes: the first places the glyphs along a fractional pen and finds the width, the
// second draws them into a buffer of that size. The boxes in both passes use the same subpixel
// shift, so what was measured is what gets drawn.
Piece RenderRun(const Sized& size, const std::string& text) {
    const stbtt_fontinfo& info = TheFace().info;
    Piece p;
    p.ascent = size.ascent;
    p.height = size.ascent + size.descent;
    struct Placed {
        int glyph;
        float x;
    };
    std::vector<Placed> glyphs;
    float pen = 0;
    int previous = 0;
    int right = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodepoint(text, i);
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Glyph 0 is the font's missing glyph, so neither the first character nor one after a
        // missing glyph is kerned.
        if (previous)
            pen += size.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        glyphs.push_back({glyph, pen});
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Only the pen's fraction goes to stb_truetype; the whole pixels are added afterwards. A
        // pen at 10.25 gives a shift of 0.25 and a box counted from column 10.
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, size.scale, size.scale, pen - std::floor(pen), 0, &x0,
                                        &y0, &x1, &y1);
        right = std::max(right, static_cast<int>(std::floor(pen)) + x1);
        pen += size.scale * static_cast<float>(advance);
        previous = glyph;
    }
    // The advance keeps trailing spaces in the width, while the right edge makes room for a glyph
    // that leans out past its advance.
    p.width = std::max(static_cast<int>(std::ceil(pen)), right);
    // An empty run ends here as a piece of width 0, which Render leaves out.
    if (p.width <= 0 || p.height <= 0) return {};
    p.coverage.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
    std::vector<uint8_t> scratch;
    for (const Placed& g : glyphs) {
        const float shift = g.x - std::floor(g.x);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g.glyph, size.scale, size.scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // Spaces have no box to draw; their advance is already in the pen positions.
        if (w <= 0 || h <= 0) continue;
        scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, scratch.data(), w, h, w, size.scale, size.scale, shift, 0,
                                      g.glyph);
        const int left = static_cast<int>(std::floor(g.x)) + x0;
        // y0 counts down from the baseline and is negative above it: with an ascent of 29 and y0
        // of -20 the glyph starts at row 9.
        const int top = size.ascent + y0;
        for (int y = 0; y < h; ++y) {
            const int ty = top + y;
            if (ty < 0 || ty >= p.height) continue;
            for (int x = 0; x < w; ++x) {
                const int tx = left + x;
                // A first glyph with a negative bearing starts left of column 0, and those columns
                // are cut.
                if (tx < 0 || tx >= p.width) continue;
                uint8_t& dst = p.coverage[static_cast<size_t>(ty) * static_cast<size_t>(p.width) +
                                          static_cast<size_t>(tx)];
                // Boxes of neighbouring glyphs may overlap. Keeping the larger coverage stops a
                // later glyph's blank corner from erasing the one before it.
                dst = std::max(
                    dst, scratch[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
            }
        }
    }
    return p;
}

}  // namespace

TextRasterizer::TextRasterizer() {
    Face& face = TheFace();
    // The bytes are shared, so a second rasterizer skips the reading and only opens the font
    // again.
    if (face.bytes.empty() && !LoadFile(kFontPath, face.bytes)) {
        Debug::LogError(std::string("Text: no font found at ") + kFontPath + "; texts will not be drawn");
        return;
    }
    // A .ttc file holds several faces; the offset is negative when the index names none of them.
    const int offset = stbtt_GetFontOffsetForIndex(face.bytes.data(), faceIndex_);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.bytes.data(), offset)) {
        Debug::LogError(std::string("Text: cannot open ") + kFontPath);
        return;
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &lineGap);
    // Reached only once the font is open and its metrics are read; both failures above return
    // before it.
    ttfReady_ = true;
    fontPath_ = kFontPath;
}

TextRasterizer::~TextRasterizer() {
    // The map holds untyped pointers, so each must be cast back to the type FontAt allocated
    // before it is deleted.
    for (auto& [size, sized] : fonts_) delete static_cast<Sized*>(sized);
}

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer instance;
    return instance;
}

// Gives the metrics for a size, made on first request and then kept. The map owns the result and
// callers must not delete it; null means there is no font. Sizes are clamped before the lookup, so
// 2 and 4 share one entry.
void* TextRasterizer::FontAt(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (!available()) return nullptr;
    const Face& face = TheFace();
    auto* sized = new Sized;
    sized->scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    // Both parts round up so that no row is lost. With 1000 units to the em, an ascent of 900 and
    // a descent of -200, size 32 gives 28.8 and 6.4, hence 29 and 7, a line of 36 pixels.
    sized->ascent = static_cast<int>(std::ceil(static_cast<float>(face.ascent) * sized->scale));
    sized->descent = static_cast<int>(std::ceil(static_cast<float>(-face.descent) * sized->scale));
    fonts_[pixelSize] = sized;
    return sized;
}

bool TextRasterizer::HasGlyph(char32_t codepoint) {
    // The size does not matter to the lookup: FontAt serves here to rule out a missing font before
    // info is used. Index 0 means the font lacks the character.
    return FontAt(32) && stbtt_FindGlyphIndex(&TheFace().info, static_cast<int>(codepoint)) != 0;
}

TextImage TextRasterizer::Render(const std::string& text, int pixelSize, glm::vec4 color,
                                 TextAlignment alignment) {
    // The parser already receives the size in pixels, hence the factor of 1.
    return Render(Text::Parse(text, static_cast<float>(pixelSize)), 1.0f, color, alignment);
}

// Draws every run into its own piece, sums the pieces into line and image sizes, then copies them
// in along shared baselines. Without a font, or with nothing to draw, the image comes back empty.
TextImage TextRasterizer::Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                                 TextAlignment alignment, float lineSpacing) {
    TextImage image;
    if (!available()) return image;
    struct LaidLine {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, descent = 0;
    };
    std::vector<LaidLine> laid;
    auto pixels = [&](float size) {
        // Tiny sizes become at least 1 here, and FontAt then raises them to its own minimum.
        return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    };
    for (const TextLine& line : lines) {
        LaidLine l;
        // An empty line still takes the height of its size.
        const auto* lineFont = static_cast<const Sized*>(FontAt(pixels(line.size)));
        if (!lineFont) return image;
        l.ascent = line.runs.empty() ? lineFont->ascent : 0;
        l.descent = line.runs.empty() ? lineFont->descent : 0;
        for (const TextRun& run : line.runs) {
            const auto* font = static_cast<const Sized*>(FontAt(pixels(run.size)));
            if (!font) continue;
            Piece piece = RenderRun(*font, run.text);
            if (piece.width == 0) continue;
            l.width += piece.width;
            // The tallest run sets the line's ascent and the deepest its descent, so runs of mixed
            // sizes fit on one baseline.
            l.ascent = std::max(l.ascent, font->ascent);
            l.descent = std::max(l.descent, piece.height - font->ascent);
            l.pieces.push_back(std::move(piece));
        }
        laid.push_back(std::move(l));
    }
    // Used for the image's height and again for stepping down while drawing; the two must agree or
    // lines would land outside the image. Two lines of 20 pixels at spacing 0.5 make 10 + 20 = 30
    // rows.
    auto lineHeight = [&](const LaidLine& l) {
        return std::max(
            1, static_cast<int>(std::lround(static_cast<float>(l.ascent + l.descent) * lineSpacing)));
    };
    for (size_t i = 0; i < laid.size(); ++i) {
        image.width = std::max(image.width, laid[i].width);
        // The last line keeps its full height so its descenders are not cut.
        image.height += i + 1 < laid.size() ? lineHeight(laid[i]) : laid[i].ascent + laid[i].descent;
    }
    if (image.width <= 0 || image.height <= 0) return image;
    const auto r = static_cast<uint8_t>(std::clamp(color.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    const auto g = static_cast<uint8_t>(std::clamp(color.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    const auto b = static_cast<uint8_t>(std::clamp(color.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    // Clear pixels carry the text's colour too: filtering mixes them into the glyphs' edges.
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
        // Centring drops the odd pixel on the left: a line of 35 in an image of 100 starts at 32.
        int x = alignment == TextAlignment::Left    ? 0
                : alignment == TextAlignment::Right ? image.width - l.width
                                                    : (image.width - l.width) / 2;
        for (const Piece& p : l.pieces) {
            // Lowers a smaller run until its baseline meets the line's: ascent 29 in a line of
            // ascent 40 starts 11 rows down.
            const int y0 = top + l.ascent - p.ascent;
            for (int y = 0; y < p.height; ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= image.height) continue;
                for (int px = 0; px < p.width; ++px) {
                    const int tx = x + px;
                    if (tx < 0 || tx >= image.width) continue;
                    const uint8_t coverage =
                        p.coverage[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                                   static_cast<size_t>(px)];
                    if (coverage == 0) continue;
                    uint8_t* dst = &image.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(image.width) +
                                                static_cast<size_t>(tx)) *
                                               4];
                    // Colour is already in place, so only alpha is written. Taking the maximum
                    // keeps tightly spaced lines from wiping each other where they overlap.
                    dst[3] = std::max(dst[3], static_cast<uint8_t>(static_cast<float>(coverage) * a + 0.5f));
                }
            }
            x += p.width;
        }
        top += lineHeight(l);
    }
    return image;
}
