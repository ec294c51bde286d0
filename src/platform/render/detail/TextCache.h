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

class Texture;

namespace render::detail {

class TextCache {
public:
    // The image of a text under `key` (which must name everything that changes its pixels); `lines` is
    // called only when the image is not kept yet. Null when nothing can be drawn (no font).
    std::shared_ptr<Texture> Get(const std::string& key, const std::function<std::vector<TextLine>()>& lines,
                                 float pixelsPerUnit, TextAlignment alignment, float lineSpacing);

    // Starts a frame; every 60 frames texts not drawn for two seconds are let go.
    void NextFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace render::detail
