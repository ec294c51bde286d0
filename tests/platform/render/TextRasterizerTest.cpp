#include "platform/render/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Renderer.h"

namespace {

int Ink(const TextImage& image) {
    int n = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 128;
    return n;
}

TEST(TextRasterizer, DrawsChineseGlyphsNotBoxes) {
    TextRasterizer& text = TextRasterizer::Shared();
    ASSERT_TRUE(text.available()) << "no font for sans-serif:lang=zh-cn (fonts-wqy-microhei)";
    EXPECT_NE(text.fontPath().find("wqy-microhei"), std::string::npos) << text.fontPath();
    EXPECT_TRUE(text.HasGlyph(U'你'));
    EXPECT_TRUE(text.HasGlyph(U'A'));
    EXPECT_FALSE(text.HasGlyph(U'\U0001F600'));

    const TextImage ni = text.Render("你", 48);
    const TextImage hao = text.Render("好", 48);
    const TextImage missing = text.Render("\xF0\x9F\x98\x80", 48);  // a glyph the font lacks: its box
    ASSERT_FALSE(ni.empty());
    EXPECT_GT(Ink(ni), 100);
    // Real glyphs differ from each other and from the missing-glyph box.
    EXPECT_NE(ni.rgba, hao.rgba);
    EXPECT_NE(ni.rgba, missing.rgba);

    const TextImage line = text.Render("关卡 12 完成", 48, glm::vec4(1, 0.5f, 0, 1));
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
    EXPECT_LT(small.width, one.width * 3 / 4);
    EXPECT_TRUE(text.Render("", 40).empty());

    // Alignment moves the shorter line within the block.
    auto firstInkColumn = [](const TextImage& im, int row0, int row1) {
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
    const int half = left.height / 2;
    EXPECT_LT(firstInkColumn(left, half, left.height), left.width / 4);
    EXPECT_GT(firstInkColumn(right, half, right.height), right.width * 3 / 4);
}

}  // namespace
