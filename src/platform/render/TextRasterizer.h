#pragma once
// Turns a string into an RGBA image with the one font that covers Latin and Simplified Chinese
// (found through fontconfig as "sans-serif:lang=zh-cn" on the desktop; packed into the page's data in
// the browser: render/detail/FontFace). Lines and sizes come from the UI text
// parser, so <size=80%>…</size> and <br> mean the same in UI texts and 3D texts.
// Needs no window: the UI and TextMesh drawing use it, and tests call it headless.

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

namespace render::detail {
class FontFace;
}

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, straight alpha
    bool empty() const { return width == 0 || height == 0; }
};

class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The process's rasterizer, opened on first use.
    static TextRasterizer& Shared();

    bool available() const;
    const std::string& fontPath() const;
    bool HasGlyph(char32_t codepoint);

    // Rich text at a base size in pixels.
    TextImage Render(const std::string& text, int pixelSize, glm::vec4 color = glm::vec4(1.0f),
                     TextAlignment alignment = TextAlignment::Center);
    // Parsed lines whose sizes are multiplied by pixelsPerUnit; lineSpacing scales each line's height.
    TextImage Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                     TextAlignment alignment, float lineSpacing = 1.0f);

private:
    std::unique_ptr<render::detail::FontFace> face_;
};
