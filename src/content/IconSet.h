#pragma once
// The interface's icons: vector art read from assets/icons.json, painted by IconPainter into sprites at
// the pixel size a rectangle needs. Pixels are painted only where something draws them (a window's
// renderer is there); headless runs get named, sized sprites with no pixels, as they never draw.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/IconPainter.h"

class Sprite;

namespace content {

struct IconSet {
    IconStyle style;
    std::map<std::string, IconArt, std::less<>> icons;

    const IconArt* Find(std::string_view name) const;
};

struct IconSetResult {
    std::optional<IconSet> catalogue;
    std::string error;
    explicit operator bool() const { return catalogue.has_value(); }
};

IconSetResult ParseIconSet(std::string_view text);
// assets/icons.json; the error names the file and the damaged entry.
IconSetResult LoadIconSet();

// Pixels painted per canvas unit (the 1080-wide reference screen): enough for a 1440-wide screen to
// draw every icon at or below its painted size.
inline constexpr float kIconPixelsPerUnit = 1.4f;

// The loaded set, read once; empty (and logged) when the file is damaged.
const IconSet& Icons();
// An icon drawn in a square of `units` canvas units; the sprite is shared by every user of that size.
// An unknown name is logged and gives an empty picture.
std::shared_ptr<Sprite> IconSprite(std::string_view name, float units);
// Whether sprites get pixels now; true while a renderer draws. Tests and tools may force it, until the
// next Engine starts.
bool IconsPainted();
void ForceIconPainting(bool paint);

// Vector art of a rounded card or button of `size` units: a body with a darker lip below it (the button's
// bevel) when `lip` > 0; white, so an Image's colour tints it.
IconArt RoundedArt(glm::vec2 size, float corner, float lip);
// A sprite of RoundedArt painted at `pixelsPerUnit`, shared by size.
std::shared_ptr<Sprite> RoundedSprite(glm::vec2 size, float corner, float lip, float pixelsPerUnit);
// RoundedArt of `size` units for an Image of type Sliced: its corners painted once at `pixelsPerUnit`
// and a short middle that stretches, shared by every card with those corners (and every button of that
// height); an axis too short to stretch, and a button's height, are painted whole. A card stretched
// upward has its shading from above drawn over it by the sprite.
std::shared_ptr<Sprite> SlicedRoundedSprite(glm::vec2 size, float corner, float lip, float pixelsPerUnit);

}  // namespace content
