/*
 * Renders short strings with the one shared rasterizer and judges the pixels: whether glyphs are
 * real, how tags and alignment lay out lines, which font a text is given, and how outline and
 * shadow are coloured. Images hold four bytes a pixel, so the tests read alpha as ink and the
 * colour bytes as proof of what was drawn. The results depend on the installed fonts, which is why
 * the first two tests begin by asserting that the rasterizer is available.
 */
#include "platform/render/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/FontChoice.h"
#include "platform/render/Renderer.h"

namespace {

// Starts at byte 3 and steps by 4, so it looks at alpha alone; faint edge pixels of 128 or less
// are not counted.
int Ink(const TextImage& image) {
    int n = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 128;
    return n;
}

TEST(TextRasterizer, DrawsChineseGlyphsNotBoxes) {
    TextRasterizer& text = TextRasterizer::Shared();
    ASSERT_TRUE(text.available()) << "no font for sans-serif:lang=zh-cn (scripts/install-deps)";
    EXPECT_TRUE(text.HasGlyph(U'你'));
    EXPECT_TRUE(text.HasGlyph(U'A'));
    EXPECT_FALSE(text.HasGlyph(U'\U0001F600'));

    const TextImage ni = text.Render("你", 48);
    const TextImage hao = text.Render("好", 48);
    // These bytes are the UTF-8 form of U+1F600, the character HasGlyph has just denied.
    const TextImage missing = text.Render("\xF0\x9F\x98\x80", 48);  // a glyph the font lacks: its box
    ASSERT_FALSE(ni.empty());
    EXPECT_GT(Ink(ni), 100);
    // Real glyphs differ from each other and from the missing-glyph box.
    EXPECT_NE(ni.rgba, hao.rgba);
    EXPECT_NE(ni.rgba, missing.rgba);

    const TextImage line = text.Render("关卡 12 完成", 48, glm::vec4(1, 0.5f, 0, 1));
    // Four Chinese characters plus digits and spaces must come out wider than four single ones.
    EXPECT_GT(line.width, 4 * ni.width);
    if (const char* dir = std::getenv("QUORVEL_SHOT_DIR"))
        Renderer::WritePng(std::string(dir) + "/chinese.png", line.width, line.height, line.rgba);
}

TEST(TextRasterizer, LayoutFollowsTags) {
    TextRasterizer& text = TextRasterizer::Shared();
    ASSERT_TRUE(text.available());
    const TextImage one = text.Render("Coins", 40);
    const TextImage two = text.Render("Coins<br>Coins", 40);
    const TextImage small = text.Render("<size=50%>Coins</size>", 40);
    EXPECT_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 2);
    // Half-size text should be about half as wide; the limit of three quarters leaves room for
    // rounding while still failing if the tag is ignored.
    EXPECT_LT(small.width, one.width * 3 / 4);
    EXPECT_TRUE(text.Render("", 40).empty());

    // Alignment moves the shorter line within the block.
    auto firstInkColumn = [](const TextImage& im, int row0, int row1) {
        // Columns are the outer loop, so the first hit is the leftmost ink in rows row0 up to but
        // not including row1. A band without ink gives the width, one past the last column.
        for (int x = 0; x < im.width; ++x)
            for (int y = row0; y < row1; ++y)
                if (im.rgba[(static_cast<size_t>(y) * static_cast<size_t>(im.width) +
                             static_cast<size_t>(x)) *
                                4 +
                            3] > 0)
                    return x;
        return im.width;
    };
    const TextImage left = text.Render("WWWWWW<br>i", 40, glm::vec4(1), TextAlignment::Left);
    const TextImage right = text.Render("WWWWWW<br>i", 40, glm::vec4(1), TextAlignment::Right);
    // Both lines have the same height, so the lower half holds only the short "i" line.
    const int half = left.height / 2;
    EXPECT_LT(firstInkColumn(left, half, left.height), left.width / 4);
    EXPECT_GT(firstInkColumn(right, half, right.height), right.width * 3 / 4);
}

// The faces of assets/fonts.json, as scripts/install-deps installs them.
TEST(TextRasterizer, EachKindOfTextHasItsFace) {
    TextRasterizer& text = TextRasterizer::Shared();
    EXPECT_NE(text.FacePath(FontRole::Display).find("Quicksand-Bold"), std::string::npos)
        << text.FacePath(FontRole::Display);
    EXPECT_NE(text.FacePath(FontRole::DisplayCjk).find("NotoSansCJK-Bold"), std::string::npos)
        << text.FacePath(FontRole::DisplayCjk);
    EXPECT_NE(text.FacePath(FontRole::Plain).find("NotoSansCJK-Regular"), std::string::npos)
        << text.FacePath(FontRole::Plain);
    EXPECT_FALSE(text.fontPath().empty());

    struct Case {
        TextFace face;
        const char* text;
        FontRole role;
    };
    // The role is chosen for the whole string: Chinese characters take the digits beside them to
    // DisplayCjk, while "×" alone does not. Plain text has one role for both scripts.
    const Case cases[] = {
        {TextFace::Display, "Level 12", FontRole::Display},
        {TextFace::Display, "$1,200 ×3", FontRole::Display},
        {TextFace::Display, "关卡 12", FontRole::DisplayCjk},
        {TextFace::Plain, "Sound", FontRole::Plain},
        {TextFace::Plain, "声音", FontRole::Plain},
    };
    for (const Case& c : cases) EXPECT_EQ(text.RoleFor(c.face, c.text), c.role) << c.text;
    // The two faces letter the same word differently.
    const auto lines = Text::Parse("Play", 48);
    EXPECT_NE(text.Render(lines, 1, glm::vec4(1), TextAlignment::Center, 1, TextFace::Display).rgba,
              text.Render(lines, 1, glm::vec4(1), TextAlignment::Center, 1, TextFace::Plain).rgba);
}

TEST(TextRasterizer, RimAndShadowAreDrawnInTheirOwnColours) {
    TextRasterizer& text = TextRasterizer::Shared();
    const auto lines = Text::Parse("88", 64);
    const glm::vec4 gold(1, 0.8f, 0.1f, 1);
    const TextImage plain = text.Render(lines, 1, gold, TextAlignment::Center);
    TextEffects fx;
    fx.outlineColor = {0.2f, 0.1f, 0.3f, 1};
    fx.outlineWidth = 4;
    fx.shadowColor = {0, 0, 0, 0.5f};
    fx.shadowOffset = {0, 5};
    fx.shadowSoftness = 4;
    const TextImage rimmed = text.Render(lines, 1, gold, TextAlignment::Center, 1, TextFace::Display, fx);
    // The shadow reaches 5 pixels down and softens over 4 more, 9 together, so the margin must
    // exceed that. It is added on both sides, hence twice in the width and height.
    ASSERT_GT(rimmed.margin, 9);
    EXPECT_EQ(rimmed.width, plain.width + 2 * rimmed.margin);
    EXPECT_EQ(rimmed.height, plain.height + 2 * rimmed.margin);
    int gilded = 0, rim = 0, shade = 0;
    for (size_t i = 0; i < rimmed.rgba.size(); i += 4) {
        const uint8_t r = rimmed.rgba[i], g = rimmed.rgba[i + 1], b = rimmed.rgba[i + 2],
                      a = rimmed.rgba[i + 3];
        // The windows sit around each colour times 255: gold is about (255, 204, 26) and the rim
        // about (51, 26, 77). The shadow's alpha of 0.5 gives at most about 128, so the limit of
        // 140 keeps it apart from the opaque letters and rim.
        if (a > 250 && r > 240 && g > 190 && b < 60) ++gilded;
        if (a > 250 && r < 70 && g < 40 && b > 60 && b < 90) ++rim;
        if (a > 20 && a < 140 && r < 40) ++shade;
    }
    EXPECT_GT(gilded, Ink(plain) / 2);
    EXPECT_GT(rim, Ink(plain) / 3);
    EXPECT_GT(shade, 50);
    // Letters without effects keep the old image.
    EXPECT_EQ(plain.margin, 0);
}

}  // namespace
