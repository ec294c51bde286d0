/*
 * Checks how a text is fitted to a box: shrunk first, then wrapped where allowed, then cut with an
 * ellipsis. One test runs a table of texts and boxes through TextLayout::Fit and compares scale,
 * lines, extent and shown characters; the other derives its box from what TextLayout::Natural
 * measures. Both need a font from the shared rasterizer and stop at once without one.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/TextRasterizer.h"

namespace {

// Puts a newline between lines but none after the last, so a cut text still ends in its ellipsis.
std::string Plain(const FittedText& f) {
    std::string out;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        if (i) out += '\n';
        for (const TextRun& r : f.lines[i].runs) out += r.text;
    }
    return out;
}

// Compares the font size of each run, not its width; 0 when there are no runs.
float WidestRun(const FittedText& f) {
    float size = 0;
    for (const TextLine& l : f.lines)
        for (const TextRun& r : l.runs) size = std::max(size, r.size);
    return size;
}

TEST(TextLayout, ATextShrinksToItsBoxThenWrapsThenEndsInAnEllipsis) {
    ASSERT_TRUE(TextRasterizer::Shared().available()) << "no font (scripts/install-deps)";
    struct Case {
        const char* name;
        std::string text;
        glm::vec2 box;
        bool wrap;
        // What the player should see.
        float minScale, maxScale;
        size_t lines;  // at least, when more than one
        bool cut;
    };
    // The scale bounds tell the outcomes apart: 1 to 1 forbids shrinking, 0.6 to 0.99 demands
    // some, 0.6 to 0.6 pins the floor, and 0.6 to 1 leaves a wrapped text's scale open.
    const Case cases[] = {
        {"fits as it is", "Collect", {600, 100}, true, 1.0f, 1.0f, 1, false},
        {"a little too wide shrinks", "Unlocks at level 5", {330, 100}, true, 0.6f, 0.99f, 1, false},
        {"four digits beside a coin", "10000", {110, 100}, true, 0.6f, 0.99f, 1, false},
        {"too wide at the floor wraps in a tall box",
         "Drag it into its box and let go",
         {300, 220},
         true,
         0.6f,
         1.0f,
         2,
         false},
        {"Chinese wraps between characters",
         "把它拖进它的盒子把它拖进它的盒子",
         {300, 200},
         true,
         0.6f,
         1.0f,
         2,
         false},
        {"no room for a second line: an ellipsis",
         "Drag it into its box and let go",
         {300, 50},
         true,
         0.6f,
         0.6f,
         1,
         true},
        {"no wrapping asked: an ellipsis",
         "Drag it into its box and let go",
         {300, 220},
         false,
         0.6f,
         0.6f,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text;
        text.text = c.text;
        text.fontSize = 50;
        text.wrap = c.wrap;
        const FittedText f = TextLayout::Fit(text, c.box);
        EXPECT_LE(f.extent.x, c.box.x) << Plain(f);
        EXPECT_GE(f.scale, c.minScale);
        EXPECT_LE(f.scale, c.maxScale);
        // No size below the floor of 60 % of 50.
        EXPECT_GE(WidestRun(f), 30.0f - 1e-3f);
        if (c.lines == 1)
            EXPECT_EQ(f.lines.size(), 1u) << Plain(f);
        else
            EXPECT_GE(f.lines.size(), c.lines) << Plain(f);
        // Counts each line as tall as the largest run. In the box 50 high, two lines at the floor
        // of 30 would need 60, hence the ellipsis there.
        EXPECT_LE(static_cast<float>(f.lines.size()) * WidestRun(f), c.box.y + 1e-3f) << Plain(f);
        EXPECT_EQ(f.cut, c.cut) << Plain(f);
        const std::string shown = Plain(f);
        // The ellipsis is three bytes in UTF-8; the length test comes first because size() - 3
        // would wrap around on a shorter string.
        EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "\xE2\x80\xA6") == 0, c.cut)
            << shown;
        if (!c.cut) {
            // Every character is still there, only moved onto lines.
            std::string joined;
            // Spaces are ignored on both sides, as a line break may replace one. Going byte by
            // byte is fine for the Chinese text: no byte of a multibyte UTF-8 character equals a
            // space or newline.
            for (char ch : shown)
                if (ch != '\n' && ch != ' ') joined += ch;
            std::string own;
            for (char ch : c.text)
                if (ch != ' ') own += ch;
            EXPECT_EQ(joined, own);
        }
    }
}

TEST(TextLayout, RichSizesShrinkTogetherAndAnUnfittedTextIsLeftAlone) {
    ASSERT_TRUE(TextRasterizer::Shared().available());
    Text text;
    text.text = "Reset<br><size=60%>Case: B_fast_and_long</size>";
    text.fontSize = 60;
    const FittedText natural = TextLayout::Natural(text);
    // At 80 % of the measured width the text has to shrink, whatever the font's metrics.
    const FittedText fitted = TextLayout::Fit(text, {natural.extent.x * 0.8f, 200});
    ASSERT_EQ(fitted.lines.size(), 2u);
    EXPECT_LE(fitted.extent.x, natural.extent.x * 0.8f);
    // The second line stays 60 % of the first.
    EXPECT_NEAR(fitted.lines[1].runs[0].size / fitted.lines[0].runs[0].size, 0.6f, 1e-4f);

    // With fitting off, even a 10 by 10 box must change neither scale nor extent.
    text.fit = false;
    const FittedText left = TextLayout::Fit(text, {10, 10});
    EXPECT_EQ(left.scale, 1.0f);
    EXPECT_EQ(left.extent, natural.extent);
}

}  // namespace
