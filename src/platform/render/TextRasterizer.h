#pragma once
// Turns a string into an RGBA image with the one font that covers Latin and Simplified Chinese
// (found through fontconfig as "sans-serif:lang=zh-cn"). Understands <size=80%>…</size> and <br>.
// Needs no window: the UI and TextMesh drawing use it, and tests call it headless.

#include <cstdint>
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/render/TextMesh.h"

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, straight alpha
    bool empty() const { return width == 0 || height == 0; }
};

struct TextRun {
    std::string text;
    float scale = 1.0f;  // of the base size
    bool operator==(const TextRun&) const = default;
};
using TextLine = std::vector<TextRun>;

class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The process's rasterizer, opened on first use.
    static TextRasterizer& Shared();

    // Splits rich text into lines of runs; unknown tags stay as text, as a player would see them.
    static std::vector<TextLine> ParseMarkup(const std::string& text, int baseSize);

    bool available() const { return !fontPath_.empty(); }
    const std::string& fontPath() const { return fontPath_; }
    bool HasGlyph(char32_t codepoint);

    TextImage Render(const std::string& text, int pixelSize, glm::vec4 color = glm::vec4(1.0f),
                     TextAlignment alignment = TextAlignment::Center);

private:
    void* FontAt(int pixelSize);  // TTF_Font*, kept for reuse

    std::string fontPath_;
    int faceIndex_ = 0;
    bool ttfReady_ = false;
    std::map<int, void*> fonts_;
};
