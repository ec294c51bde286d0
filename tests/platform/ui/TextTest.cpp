/*
 * Checks how a label's markup becomes lines of sized runs. Table cases go straight through the
 * static parser at a font size of 50, and a second test looks at line heights, the switch that
 * turns markup off and the component's own parse, which must follow changes of text and font size.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"

namespace {
struct ParseCase {
    const char* input;
    // Each line as runs of (text, size).
    std::vector<std::vector<TextRun>> lines;
};

void ExpectLines(const ParseCase& c, float fontSize = 50.0f) {
    const auto lines = Text::Parse(c.input, fontSize);
    // Stops here on a differing count, so the loop below never indexes past the expected lines.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.input;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].runs, c.lines[i]) << c.input << " line " << i;
}
}  // namespace

TEST(TextParse, SizeAndLineBreakTags) {
    // Percentages refer to the font size, not to the enclosing tag: 50% inside size 30 gives 25,
    // not 15. A closing tag returns to the size around it.
    const ParseCase cases[] = {
        {"plain", {{{"plain", 50}}}},
        {"<size=80%>\xEF\xBF\xA5</size>120", {{{"\xEF\xBF\xA5", 40}, {"120", 50}}}},
        {"Reset<br>Case: B", {{{"Reset", 50}}, {{"Case: B", 50}}}},
        {"a<BR>b\nc", {{{"a", 50}}, {{"b", 50}}, {{"c", 50}}}},
        {"<br>", {{}, {}}},
        {"<size=30>x<size=50%>y</size>z</size>w", {{{"x", 30}, {"y", 25}, {"z", 30}, {"w", 50}}}},
        {"<size=+10>big", {{{"big", 60}}}},
        {"</size>stray close", {{{"stray close", 50}}}},
        // Tags we do not read, and broken ones, are shown as written.
        {"<b>bold</b>", {{{"<b>bold</b>", 50}}}},
        {"<size=huge>x", {{{"<size=huge>x", 50}}}},
        {"1 < 2", {{{"1 < 2", 50}}}},
    };
    for (const ParseCase& c : cases) ExpectLines(c);
}

TEST(TextParse, LinesKnowTheirHeightAndTheComponentCachesItsParse) {
    const auto lines = Text::Parse("<size=80%>$</size>5<br><br>x", 40);
    ASSERT_EQ(lines.size(), 3u);
    // The runs are 32 (80% of 40) and 40; the line takes the larger.
    EXPECT_FLOAT_EQ(lines[0].size, 40);
    EXPECT_FLOAT_EQ(lines[1].size, 40);  // empty line: the font size
    EXPECT_TRUE(lines[1].runs.empty());

    const auto plain = Text::Parse("<size=80%>$</size>", 40, /*richText=*/false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].runs[0].text, "<size=80%>$</size>");

    Text label;
    label.fontSize = 40;
    label.text = "Reset<br>Case: A";
    EXPECT_EQ(label.PlainText(), "Reset\nCase: A");
    label.text = "<size=80%>$</size>7";
    ASSERT_EQ(label.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(label.Lines()[0].runs[0].size, 32);
    // The text is unchanged, so a parse kept from before would still say 32; 80% of 50 is 40.
    label.fontSize = 50;
    EXPECT_FLOAT_EQ(label.Lines()[0].runs[0].size, 40);
}
