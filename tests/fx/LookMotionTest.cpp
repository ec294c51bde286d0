// The interface's motion behaviours without a window: a counter that rolls to its new number while the
// game's own text holds the real one, a chest lid that swings open when its chest's button goes, a look
// that follows a state, and a panel that fades in and, headless, leaves no copy when it closes.

#include <gtest/gtest.h>

#include <string>

#include "fx/ChestLid.h"
#include "fx/NumberTicker.h"
#include "fx/PanelMotion.h"
#include "fx/StateLook.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

// Checks the interface's motion components by building small scenes by hand, changing the one
// thing a component watches (a text, a button, a flag, a panel's active state) and reading what
// the component made of it. Number splitting is a plain static call and is tested from a table,
// without a world. The other tests share a fixture whose time moves only through Frames and
// Seconds, so a mid-motion check depends on how much time was stepped just before it.
TEST(NumberTicker, SplitsTheNumberFromTheWordsAroundIt) {
    struct Case {
        const char* text;
        bool number;
        const char* before;
        long long value;
        const char* after;
    };
    // A plus sign stays with the words ("+$300" gives "+$" and 300), while a minus belongs to the
    // value ("-40 coins" gives -40). The last entry is above the largest long long,
    // 9223372036854775807, and counts as no number instead of wrapping.
    const Case cases[] = {
        {"$1250", true, "$", 1250, ""},
        {"+$300", true, "+$", 300, ""},
        {"¥825", true, "¥", 825, ""},
        // The Chinese money sign is drawn smaller through a rich-text tag, whose figures are no number.
        {"<size=80%>\xEF\xBF\xA5</size>1298", true, "<size=80%>\xEF\xBF\xA5</size>", 1298, ""},
        {"<b>Ready</b>", false, "", 0, ""},
        {"93%", true, "", 93, "%"},
        {"Level 12 done", true, "Level ", 12, " done"},
        {"-40 coins", true, "", -40, " coins"},
        {"Ready!", false, "", 0, ""},
        {"9999999999999999999", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string before, after;
        long long value = 0;
        ASSERT_EQ(NumberTicker::Split(c.text, before, value, after), c.number) << c.text;
        // Without a number only the return value is checked; what Split leaves in its outputs is
        // not pinned down.
        if (!c.number) continue;
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
}

class LookMotionTest : public EngineTest {
protected:
    struct Ticking {
        Text* source;
        Text* shown;
        NumberTicker* ticker;
    };
    // No frame has run when this returns, so a test can still change the source text before the
    // ticker first sees it.
    Ticking MakeTicker(bool fromZero) {
        GameObject* label = world().CreateGameObject<RectTransform>("MoneyTxt");
        auto* source = label->AddComponent<Text>();
        source->text = "$100";
        source->fontSize = 60;
        // Disabled, the source is not drawn itself, but its text can still be read and set, and
        // the ticker follows it.
        source->SetEnabled(false);
        GameObject* shownObject = world().CreateGameObject<RectTransform>("Shown", label->transform);
        auto* shown = shownObject->AddComponent<Text>();
        auto* ticker = shownObject->AddComponent<NumberTicker>();
        ticker->source = source;
        ticker->fromZeroOnEnable = fromZero;
        return {source, shown, ticker};
    }
};

TEST_F(LookMotionTest, ATickerRollsToTheNewNumberWhileTheGamesTextHoldsIt) {
    Ticking t = MakeTicker(false);
    Frames(1);
    EXPECT_EQ(t.shown->text, "$100");  // shown at once the first time
    // The size was set on the source only, so finding 60 here shows that the ticker carries the
    // look over with the text.
    EXPECT_FLOAT_EQ(t.shown->fontSize, 60);
    t.source->text = "$400";
    Frames(1);
    // This must land inside the roll: the shown value has to be strictly between 100 and 400,
    // while the source already reads $400. The 0.6 seconds further on are enough to finish it.
    Seconds(0.2);
    EXPECT_EQ(t.source->text, "$400");
    std::string before, after;
    long long value = 0;
    ASSERT_TRUE(NumberTicker::Split(t.shown->text, before, value, after)) << t.shown->text;
    EXPECT_GT(value, 100);
    EXPECT_LT(value, 400);
    Seconds(0.6);
    EXPECT_EQ(t.shown->text, "$400");
    // Words with no number are shown as they are.
    t.source->text = "Ready!";
    Frames(1);
    EXPECT_EQ(t.shown->text, "Ready!");
}

TEST_F(LookMotionTest, APayoutCountsUpFromNothingEachTimeItShows) {
    Ticking t = MakeTicker(true);
    // Set before the first frame, so $250 is the first text shown; with fromZeroOnEnable it has to
    // roll up even then, not appear at once.
    t.source->text = "$250";
    Frames(2);
    std::string before, after;
    long long value = -1;
    // The split has to succeed for the next check to mean anything, since the starting -1 is below
    // 250 as well.
    ASSERT_TRUE(NumberTicker::Split(t.shown->text, before, value, after));
    EXPECT_LT(value, 250);
    Seconds(1);
    EXPECT_EQ(t.shown->text, "$250");
}

TEST_F(LookMotionTest, AChestLidSwingsOpenWhenItsButtonGoesAndShutsForANewChest) {
    GameObject* tile = world().CreateGameObject<RectTransform>("Tile");
    GameObject* button = world().CreateGameObject<RectTransform>("Chest", tile->transform);
    // The lid is a sibling of the button, not its child, so it stays active and can animate when
    // the button is switched off.
    GameObject* lidObject = world().CreateGameObject<RectTransform>("Lid", tile->transform);
    auto* image = lidObject->AddComponent<Image>();
    auto* lid = lidObject->AddComponent<ChestLid>();
    lid->front = Sprite::Create("front");
    lid->inside = Sprite::Create("inside");
    lid->closed = button;
    Frames(1);
    EXPECT_EQ(image->sprite, lid->front);
    EXPECT_FLOAT_EQ(lidObject->transform->localScale().y, 1.0f);
    button->SetActive(false);
    Frames(3);
    // The lid counts as open as soon as it starts to swing, well before the motion ends.
    EXPECT_TRUE(lid->isOpen());
    EXPECT_LT(lidObject->transform->localScale().y, 1.0f);  // folding down to the hinge
    Seconds(1);
    EXPECT_EQ(image->sprite, lid->inside);
    EXPECT_NEAR(lidObject->transform->localScale().y, lid->openHeight, 1e-4f);
    button->SetActive(true);
    // Closing has no swing: a single frame brings back the front sprite and the full height.
    Frames(1);
    EXPECT_FALSE(lid->isOpen());
    EXPECT_EQ(image->sprite, lid->front);
    EXPECT_FLOAT_EQ(lidObject->transform->localScale().y, 1.0f);
}

TEST_F(LookMotionTest, AStateLookAppliesOnceAtTheStartAndThenOnEveryChange) {
    GameObject* go = world().CreateGameObject("Look");
    bool state = false;
    int calls = 0;
    // Starts opposite to the state, so the check for false below passes only if apply was really
    // called with false.
    bool last = true;
    auto* look = go->AddComponent<StateLook>();
    look->state = [&state] { return state; };
    look->apply = [&](bool on) {
        ++calls;
        last = on;
    };
    Frames(3);
    // Three frames but one call: apply runs for the starting state and then stays quiet until the
    // state changes.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last);
    state = true;
    Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(last);
}

TEST_F(LookMotionTest, APanelFadesAndGrowsInAndHeadlessLeavesNoCopyBehind) {
    GameObject* root = world().CreateGameObject<RectTransform>("Root");
    GameObject* panel = world().CreateGameObject<RectTransform>("Panel", root->transform);
    // Kept inactive while it is built, so that switching it on later starts the motion with the
    // body already set.
    panel->SetActive(false);
    GameObject* card = world().CreateGameObject<RectTransform>("Card", panel->transform);
    card->AddComponent<Image>();
    auto* motion = panel->AddComponent<PanelMotion>();
    motion->body = card->transform;
    ASSERT_FALSE(PanelMotion::CopiesMade());
    panel->SetActive(true);
    auto* group = panel->GetComponent<CanvasGroup>();
    // The test never added a CanvasGroup, so the motion must supply it. No frame has run since
    // SetActive, so the hidden starting look is in place before the panel could be drawn at full
    // size.
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(card->transform->localScale().x, motion->startScale);
    // The card has no group of its own; its alpha of 0 comes from the panel above it.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*card->transform), 0.0f);
    Seconds(1);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(card->transform->localScale().x, 1.0f);
    panel->SetActive(false);
    Frames(1);
    EXPECT_EQ(root->transform->childCount(), 1);
    // Told to, it leaves its fading copy beside it, which goes once faded.
    PanelMotion::SetCopiesMade(true);
    panel->SetActive(true);
    Seconds(1);
    panel->SetActive(false);
    // The copy exists right after SetActive(false), without a frame. It is a child of the root
    // beside the panel, since inside the inactive panel it could not be seen.
    ASSERT_EQ(root->transform->childCount(), 2);
    EXPECT_EQ(root->transform->GetChild(1)->gameObject->name, "Panel (closing)");
    // What pops up where the panel was waits for the copy's whole fade, less as it goes on.
    EXPECT_FLOAT_EQ(PanelMotion::ClosingSeconds(world()), motion->closeTime);
    Frames(3);
    const float left = PanelMotion::ClosingSeconds(world());
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(left, motion->closeTime);
    Seconds(1);
    EXPECT_EQ(root->transform->childCount(), 1);
    EXPECT_FLOAT_EQ(PanelMotion::ClosingSeconds(world()), 0.0f);
}

}  // namespace
