#include "platform/ui/IconCaption.h"

#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/render/TextRasterizer.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

using IconCaptionRow = UiTest;

namespace {
struct Span {
    float left, right;
};
Span SpanOf(const RectTransform* r) {
    const float x = r->anchoredPosition().x - r->pivot().x * r->rect().width();
    return {x, x + r->rect().width()};
}
}  // namespace

// A button 560 wide with a video icon on the left and a coin on the right, as the daily panel's
// collect-with-ad button and the shop's price marks are laid out.
TEST_F(IconCaptionRow, IconsStandBesideTheWordsAndTheRowIsCentredOnTheFace) {
    ASSERT_TRUE(TextRasterizer::Shared().available());
    MakeCanvas(1080, 1920);
    struct Case {
        const char* words;
        bool shrinks;
    };
    for (const Case c : {Case{"Go", false}, Case{"Collect", false}, Case{"$1000 with an ad", true},
                         Case{"看广告领¥1000 看广告领¥1000 看广告领¥1000", true}}) {
        SCOPED_TRACE(c.words);
        RectTransform* face = Rect("Button", nullptr, {0.5f, 0.5f}, {0, 0}, {560, 150});
        RectTransform* video = Rect("Video", face, {0.5f, 0.5f}, {-200, 0}, {100, 100});
        RectTransform* coin = Rect("Coin", face, {0.5f, 0.5f}, {200, 0}, {80, 80});
        auto* text = world().CreateGameObject<RectTransform>("Text", face)->AddComponent<Text>();
        static_cast<RectTransform*>(text->transform)->Stretch();
        text->text = c.words;
        text->fontSize = 60;
        auto* row = face->gameObject->AddComponent<IconCaption>();
        row->caption = text;
        row->before.emplace_back(video);
        row->after.emplace_back(coin);
        row->gap = 10;
        row->padding = 20;
        Frames(1);

        const Span v = SpanOf(video), w = SpanOf(static_cast<RectTransform*>(text->transform)),
                   k = SpanOf(coin);
        // In order, never over each other, and inside the face less its padding.
        EXPECT_LE(v.right + 10, w.left + 0.01f);
        EXPECT_LE(w.right + 10, k.left + 0.01f);
        EXPECT_GE(v.left, -280 + 20 - 0.01f);
        EXPECT_LE(k.right, 280 - 20 + 0.01f);
        // As much room on either side: a short caption does not leave the row off centre.
        EXPECT_NEAR(v.left + 280, 280 - k.right, 0.5f);
        // What is drawn fits the caption's own rectangle.
        const FittedText drawn = TextLayout::Fit(*text);
        EXPECT_LE(drawn.extent.x, w.right - w.left);
        EXPECT_EQ(drawn.scale < 1.0f, c.shrinks);
        world().Destroy(face->gameObject);
        Frames(1);
    }
}
