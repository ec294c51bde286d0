// The icon art: the authored set loads whole, every icon the interface asks for is in it and paints at the
// asked size as a picture with a clear surround, and a damaged document is refused with the place named.
// QUORVEL_SHOT_DIR=/some/dir keeps the painted icons as PNGs.

#include "content/IconSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace {

// The icons the interface builders name.
const char* const kNeeded[] = {
    "pause",        "daily",     "shop",     "settings",       "coin",    "key",      "gift",
    "chest",        "chestBody", "chestLid", "chestLidInside", "magnet",  "bomb",     "hand",
    "close",        "check",     "lock",     "play",           "soundOn", "soundOff", "vibrationOn",
    "vibrationOff", "video",     "star",     "home",           "search"};

// The bounds start inside out, so the first opaque pixel sets all four. With no opaque pixel, the
// width and height come out negative and the size checks fail.
struct Coverage {
    int opaque = 0;        // alpha above one half
    int clearCorners = 0;  // of the four corner pixels
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Summarises a painted icon by its alpha alone, which is enough to tell a blank square, a filled
// square and a real picture apart.
Coverage Measure(const IconPixels& p) {
    Coverage c;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Pixels are stored row by row as four bytes with alpha last. In a 40-wide image,
            // pixel (2, 1) has its alpha at (40 + 2) * 4 + 3 = 171.
            const uint8_t a =
                p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4 +
                       3];
            // Soft edge pixels that are at most half covered do not count towards the area or the
            // extent.
            if (a <= 127) continue;
            ++c.opaque;
            c.minX = std::min(c.minX, x), c.minY = std::min(c.minY, y);
            c.maxX = std::max(c.maxX, x), c.maxY = std::max(c.maxY, y);
        }
    // A corner is clear only at alpha exactly 0, so even a faint trace of paint there is caught.
    // Each comparison adds 0 or 1.
    for (int y : {0, p.height - 1})
        for (int x : {0, p.width - 1})
            c.clearCorners +=
                p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4 +
                       3] == 0;
    return c;
}

TEST(IconSet, EveryIconTheInterfaceNamesPaintsAtTheAskedSize) {
    const content::IconSetResult loaded = content::LoadIconSet();
    ASSERT_TRUE(loaded) << loaded.error;
    for (const char* name : kNeeded) {
        const IconArt* art = loaded.catalogue->Find(name);
        ASSERT_NE(art, nullptr) << name;
        // The smallest top-bar size on a 540-wide screen and the largest on a 1440-wide one.
        for (int size : {40, 336}) {
            const IconPixels p = PaintIcon(*art, size, size, loaded.catalogue->style);
            ASSERT_EQ(p.width, size);
            ASSERT_EQ(p.height, size);
            ASSERT_EQ(p.rgba.size(), static_cast<size_t>(size * size * 4));
            const Coverage c = Measure(p);
            // A real picture: a good part of the square, not all of it, and nothing against the edges.
            EXPECT_GT(c.opaque, size * size / 8) << name << " at " << size;
            EXPECT_LT(c.opaque, size * size * 9 / 10) << name << " at " << size;
            EXPECT_EQ(c.clearCorners, 4) << name << " at " << size;
            const int w = c.maxX - c.minX, h = c.maxY - c.minY;
            EXPECT_GT(std::max(w, h), size / 2) << name << " at " << size;
            EXPECT_GT(std::min(w, h), size / 5) << name << " at " << size;
            if (const char* dir = std::getenv("QUORVEL_SHOT_DIR"); dir && size > 100)
                Renderer::WritePng(std::string(dir) + "/icon_" + name + ".png", p.width, p.height, p.rgba);
        }
    }
}

TEST(IconSet, RefusesDamagedDocumentsNamingThePlace) {
    struct Case {
        const char* document;
        const char* error;
    };
    // Some documents break more than one rule, and the expected text then fixes which is reported
    // first: a circle with two numbers also lacks a fill, but the number count is what gets named.
    // Four polygon numbers make just two points, one short of the minimum.
    const Case cases[] = {
        {"[]", "document: expected an object"},
        {R"({"icons": {}})", "icons: expected named icons"},
        {R"({"icons": {"x": [{"circle": [1, 2]}]}})", "icons \"x\"[0]: circle: expected 3 numbers"},
        {R"({"icons": {"x": [{"circle": [1, 2, 3]}]}})", "icons \"x\"[0]: missing \"fill\""},
        {R"({"icons": {"x": [{"circle": [1, 2, 3], "fill": "red"}]}})",
         "icons \"x\"[0]: fill: expected #rrggbb"},
        {R"({"icons": {"x": [{"circle": [1, 2, 3], "rect": [1, 2, 3, 4, 5], "fill": "#ffffff"}]}})",
         "icons \"x\"[0]: expected exactly one shape"},
        {R"({"icons": {"x": [{"polygon": [1, 2, 3, 4], "fill": "#ffffff"}]}})",
         "icons \"x\"[0]: polygon: expected three points"},
        {R"({"icons": {"x": [{"circle": [1, 2, 3], "fill": "#ffffff", "colour": 1}]}})",
         "icons \"x\"[0]: unknown key \"colour\""},
        {R"({"icons": {"x": [{"circle": [1, 2, 3], "cut": true}]}})", "icons \"x\": only cuts"},
        {R"({"icons": {"x": [{"circle": [1, 2, 9000], "fill": "#ffffff"}]}})", "far outside the box"},
    };
    for (const Case& c : cases) {
        const content::IconSetResult r = content::ParseIconSet(c.document);
        EXPECT_FALSE(r) << c.document;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.document << " gave: " << r.error;
    }
}

TEST(IconSet, HeadlessSpritesAreSizedButUnpainted) {
    ASSERT_FALSE(content::IconsPainted());
    const auto bare = content::IconSprite("coin", 100);
    EXPECT_EQ(bare->texture, nullptr);
    EXPECT_FLOAT_EQ(bare->pixelSize().x, 100 * content::kIconPixelsPerUnit);
    content::ForceIconPainting(true);
    const auto painted = content::IconSprite("coin", 100);
    ASSERT_NE(painted->texture, nullptr);
    EXPECT_EQ(painted->texture->width(), 140);
    EXPECT_EQ(content::IconSprite("coin", 100), painted);  // shared by size
}

// Cards are drawn nine-sliced: one small picture for a corner size, whose stretched bands are the same all
// along, so that stretching them changes nothing; what cannot stretch is painted whole.
TEST(IconSet, SlicedCardsStretchOnlyWhatIsTheSameAllAlong) {
    content::ForceIconPainting(true);
    const auto card = content::SlicedRoundedSprite({700, 500}, 48, 0, 1.4f);
    EXPECT_EQ(content::SlicedRoundedSprite({400, 900}, 48, 0, 1.4f), card);
    EXPECT_NE(content::SlicedRoundedSprite({700, 500}, 30, 0, 1.4f), card);
    ASSERT_NE(card->texture, nullptr);
    const Texture& t = *card->texture;
    // Far smaller than the 700 × 500 units (980 × 700 pixels) it covers.
    EXPECT_LT(t.width(), 200);
    EXPECT_LT(t.height(), 200);
    EXPECT_GT(card->shading, 0.0f);  // drawn over the whole card, not painted into the band
    const glm::vec4 b = card->border;
    const int left = static_cast<int>(std::ceil(b.x)), right = t.width() - static_cast<int>(std::ceil(b.z));
    const int top = static_cast<int>(std::ceil(b.w)), bottom = t.height() - static_cast<int>(std::ceil(b.y));
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    const std::vector<uint8_t>& px = t.pixels();
    auto at = [&](int x, int y) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>(px.begin() + static_cast<std::ptrdiff_t>(i),
                                    px.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    };
    int unlike = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = left; x < right; ++x) unlike += at(x, y) != at(left, y);
    for (int x = 0; x < t.width(); ++x)
        for (int y = top; y < bottom; ++y) unlike += at(x, y) != at(x, top);
    EXPECT_EQ(unlike, 0);

    // A bar too low to stretch upward is painted at its own height, with its shading in it.
    const auto bar = content::SlicedRoundedSprite({700, 62}, 31, 0, 1.4f);
    ASSERT_NE(bar->texture, nullptr);
    EXPECT_EQ(bar->texture->height(), 87);  // 62 units at 1.4 pixels a unit, rounded up
    EXPECT_FLOAT_EQ(bar->border.y + bar->border.w, 87.0f);
    EXPECT_EQ(bar->shading, 0.0f);
    // A button's lip and gloss follow its height: one picture for one height, whatever the width.
    const auto button = content::SlicedRoundedSprite({500, 120}, 120 * 0.34f, 12, 1.4f);
    EXPECT_EQ(content::SlicedRoundedSprite({300, 120}, 120 * 0.34f, 12, 1.4f), button);
    EXPECT_NE(content::SlicedRoundedSprite({500, 100}, 100 * 0.34f, 12, 1.4f), button);
    ASSERT_NE(button->texture, nullptr);
    EXPECT_EQ(button->texture->height(), 168);
    content::ForceIconPainting(false);
}

}  // namespace
