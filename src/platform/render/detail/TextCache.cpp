/*
 * Keeps rendered text images by key. Get renders on a miss and stamps the entry with the current
 * frame, and NextFrame advances that count and drops entries whose stamp is old.
 */
#include "platform/render/detail/TextCache.h"

#include "platform/render/TextRasterizer.h"
#include "platform/render/Texture.h"

namespace render::detail {

std::shared_ptr<Texture> TextCache::Get(const std::string& key,
                                        const std::function<std::vector<TextLine>()>& lines,
                                        float pixelsPerUnit, TextAlignment alignment, float lineSpacing,
                                        const TextLook& look, int* margin) {
    Entry& entry = entries_[key];
    if (!entry.texture) {
        const glm::vec4 color = look.effects.any() ? look.color : glm::vec4(1.0f);
        TextImage image = TextRasterizer::Shared().Render(lines(), pixelsPerUnit, color, alignment,
                                                          lineSpacing, look.face, look.effects);
        if (image.empty()) {
            // Leaves no empty entry behind, so the next Get for this key tries again.
            entries_.erase(key);
            return nullptr;
        }
        entry.texture = std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
        entry.texture->repeat = false;
        entry.margin = image.margin;
    }
    if (margin) *margin = entry.margin;
    entry.lastUsed = frame_;
    return entry.texture;
}

void TextCache::NextFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last used in frame 100 survives the sweep at 180 (80 frames) and goes at 240
        // (140). Callers still holding the pointer keep the texture alive.
        if (frame_ - it->second.lastUsed > 120)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace render::detail
