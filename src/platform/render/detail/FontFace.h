#pragma once
// The font backend under TextRasterizer: one typeface of assets/fonts.json, its metrics at a pixel size
// and a run of text drawn as coverage. SDL_ttf and fontconfig on the desktop (FontFace.cpp), stb_truetype
// on the files the page's data carries in the browser (FontFace_web.cpp); the layout above it is shared,
// so texts are laid out alike.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FontFaceChoice;

namespace render::detail {

// A run's white text as coverage (0..255), rows from the top; `ascent` pixels lie above the baseline.
struct GlyphRun {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // Finds and opens the face; when there is none, available() is false (the reason is logged).
    explicit FontFace(const FontFaceChoice& choice);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool available() const;
    const std::string& path() const;

    // Pixels above and below the baseline at a pixel size (its em); nullopt when that size fails.
    struct Metrics {
        int ascent = 0;
        int descent = 0;
    };
    std::optional<Metrics> MetricsAt(int pixelSize);
    bool HasGlyph(char32_t codepoint);
    // Nullopt when the run draws nothing (an empty text) or the size fails.
    std::optional<GlyphRun> Render(int pixelSize, const std::string& utf8);
    // The width Render would give the run, without drawing it; 0 for an empty run or a failed size.
    int Width(int pixelSize, const std::string& utf8);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace render::detail
