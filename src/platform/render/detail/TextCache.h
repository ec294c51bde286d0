#pragma once
// The rasterised images of the texts being drawn, made once per string, size and layout and kept while
// they are drawn. No GPU: the backend uploads them like any other texture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextStyle.h"

class Texture;

namespace render::detail {

// How the letters are drawn: the face, and a rim and shadow in pixels. With effects the image carries the
// colours (`color`'s own, the rim's, the shadow's) and is drawn untinted; without, it is white.
struct TextLook {
    TextFace face = TextFace::Display;
    TextEffects effects;
    glm::vec4 color{1.0f};
};

class TextCache {
public:
    // The image of a text under `key` (which must name everything that changes its pixels); `lines` is
    // called only when the image is not kept yet. Null when nothing can be drawn (no font). `margin`, if
    // given, gets the pixels the rim and shadow add on every side.
    std::shared_ptr<Texture> Get(const std::string& key, const std::function<std::vector<TextLine>()>& lines,
                                 float pixelsPerUnit, TextAlignment alignment, float lineSpacing,
                                 const TextLook& look = {}, int* margin = nullptr);

    // Starts a frame; every 60 frames texts not drawn for two seconds are let go.
    void NextFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        int margin = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace render::detail
