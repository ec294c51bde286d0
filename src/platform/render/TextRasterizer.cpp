#include "platform/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log/Debug.h"

namespace {

bool FindFont(std::string& path, int& index) {
    // A private configuration, released at once: the font file is all we keep.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    bool found = false;
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                path = reinterpret_cast<const char*>(file);
                int face = 0;
                index = FcPatternGetInteger(match, FC_INDEX, 0, &face) == FcResultMatch ? face : 0;
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace

TextRasterizer::TextRasterizer() {
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Text: cannot start the font library: ") + TTF_GetError());
        return;
    }
    ttfReady_ = true;
    if (!FindFont(fontPath_, faceIndex_)) {
        Debug::LogError("Text: no font found for sans-serif:lang=zh-cn; texts will not be drawn");
        fontPath_.clear();
    }
}

TextRasterizer::~TextRasterizer() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
    if (ttfReady_) TTF_Quit();
}

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer instance;
    return instance;
}

void* TextRasterizer::FontAt(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (!available()) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(fontPath_.c_str(), pixelSize, faceIndex_);
    if (!font) {
        Debug::LogError("Text: cannot open " + fontPath_ + ": " + TTF_GetError());
        fontPath_.clear();
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

bool TextRasterizer::HasGlyph(char32_t codepoint) {
    auto* font = static_cast<TTF_Font*>(FontAt(32));
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint)) != 0;
}

TextImage TextRasterizer::Render(const std::string& text, int pixelSize, glm::vec4 color,
                                 TextAlignment alignment) {
    return Render(Text::Parse(text, static_cast<float>(pixelSize)), 1.0f, color, alignment);
}

TextImage TextRasterizer::Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                                 TextAlignment alignment, float lineSpacing) {
    TextImage image;
    if (!available()) return image;
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    struct LaidLine {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, descent = 0;
    };
    std::vector<LaidLine> laid;
    auto pixels = [&](float size) {
        return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    };
    for (const TextLine& line : lines) {
        LaidLine l;
        // An empty line still takes the height of its size.
        auto* lineFont = static_cast<TTF_Font*>(FontAt(pixels(line.size)));
        if (!lineFont) return image;
        l.ascent = line.runs.empty() ? TTF_FontAscent(lineFont) : 0;
        l.descent = line.runs.empty() ? -TTF_FontDescent(lineFont) : 0;
        for (const TextRun& run : line.runs) {
            auto* font = static_cast<TTF_Font*>(FontAt(pixels(run.size)));
            if (!font) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (!rgba) continue;
            l.pieces.push_back({rgba, TTF_FontAscent(font)});
            l.width += rgba->w;
            l.ascent = std::max(l.ascent, TTF_FontAscent(font));
            l.descent = std::max(l.descent, rgba->h - TTF_FontAscent(font));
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
            for (const Piece& p : l.pieces) {
                const int y0 = top + l.ascent - p.ascent;
                for (int y = 0; y < p.surface->h; ++y) {
                    const int ty = y0 + y;
                    if (ty < 0 || ty >= image.height) continue;
                    const auto* src = static_cast<const uint8_t*>(p.surface->pixels) + y * p.surface->pitch;
                    for (int px = 0; px < p.surface->w; ++px) {
                        const int tx = x + px;
                        if (tx < 0 || tx >= image.width) continue;
                        const uint8_t coverage = src[px * 4 + 3];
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
                x += p.surface->w;
            }
            top += lineHeight(l);
        }
    }
    for (LaidLine& l : laid)
        for (Piece& p : l.pieces) SDL_FreeSurface(p.surface);
    return image;
}
