#pragma once
// Turns a string into an RGBA image in the game's typefaces (assets/fonts.json): the rounded display face,
// or the plain one; a run the display face cannot letter (Simplified Chinese) takes the CJK display face,
// and anything left the fallback face that covers Latin and Chinese. The faces come from fontconfig on the
// desktop and from the page's data in the browser (render/detail/FontFace). Lines and sizes come from the
// UI text parser, so <size=80%>…</size> and <br> mean the same in UI texts and 3D texts. A rim and a soft
// shadow can be drawn into the image in colours of their own.
// Needs no window: the UI and TextMesh drawing use it, and tests call it headless.

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FontChoice.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextStyle.h"

namespace render::detail {
class FontFace;
}

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, straight alpha
    // Pixels added on every side for the rim and the shadow: the letters' own block starts this far in.
    int margin = 0;
    bool empty() const { return width == 0 || height == 0; }
};

class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The process's rasterizer, opened on first use. Waits for the work handed to UseAside, or does it
    // here if the background thread has not begun it.
    static TextRasterizer& Shared();
    // Runs `work` with the process's rasterizer on the background thread (WorkerQueue::Run): a text the
    // first frame shows is lettered while the window opens. Shared() is the way back to the fonts, and it
    // waits, so they are never used from two threads at once. Call on the thread that calls Shared().
    static void UseAside(std::function<void(TextRasterizer&)> work);

    // Some face letters texts.
    bool available() const;
    // The file of the face that letters texts when every other face fails.
    const std::string& fontPath() const { return FacePath(FontRole::Fallback); }
    // The file a role letters with; empty when it was not found.
    const std::string& FacePath(FontRole role) const;
    bool HasGlyph(char32_t codepoint);
    // The role that letters `utf8` in `face`: its own, else the CJK display face or the fallback.
    FontRole RoleFor(TextFace face, const std::string& utf8);

    // The width in pixels of one run as Render would letter it at `pixelSize`.
    int RunWidth(TextFace face, int pixelSize, const std::string& utf8);
    // The block Render would draw for `lines` (without the pixels a rim or shadow adds), in pixels.
    glm::ivec2 Measure(const std::vector<TextLine>& lines, float pixelsPerUnit, float lineSpacing = 1.0f,
                       TextFace face = TextFace::Display);

    // Rich text at a base size in pixels.
    TextImage Render(const std::string& text, int pixelSize, glm::vec4 color = glm::vec4(1.0f),
                     TextAlignment alignment = TextAlignment::Center);
    // Parsed lines whose sizes are multiplied by pixelsPerUnit; lineSpacing scales each line's height.
    // `effects` are in pixels; with a rim or a shadow the image carries their colours, and `color` is the
    // letters' own.
    TextImage Render(const std::vector<TextLine>& lines, float pixelsPerUnit, glm::vec4 color,
                     TextAlignment alignment, float lineSpacing = 1.0f, TextFace face = TextFace::Display,
                     const TextEffects& effects = {});

private:
    render::detail::FontFace& FaceOf(FontRole role) { return *faces_[static_cast<size_t>(role)]; }
    bool Covers(FontRole role, const std::string& utf8);

    std::array<std::unique_ptr<render::detail::FontFace>, kFontRoles> faces_;
};
