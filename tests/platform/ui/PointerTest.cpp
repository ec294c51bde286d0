/*
 * Drives the event system with made-up pointer positions and checks which element is hit and when
 * the button clicks. The fixture lays out a canvas with a root panel, a button and a label, and a
 * listener adds to a counter that the tests read back. A tap is two calls to Process, one carrying
 * the press and one the release, with a frame run between them. Since the button, the counter and
 * the pointer state last for a whole test, cases that share them reset the counter first.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        MakeCanvas(1080, 1920);
        // A full-screen panel that does not take the pointer, as a game screen's root would be.
        Image* root = AddImage("screen", {0.5f, 0.5f}, {0, 0}, {0, 0});
        root->rectTransform()->Stretch();
        root->raycastTarget = false;
        // Anchored to the middle of the bottom edge, so its centre is at (540, 200) on a 1080-wide
        // canvas. With a size of 300 by 120 it covers x 390 to 690 and y 140 to 260; the pointer
        // constants and edge checks depend on these numbers.
        buttonImage = AddImage("shop", {0.5f, 0}, {0, 200}, {300, 120}, root->transform);
        button = buttonImage->gameObject->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        // A label inside the button: a hit on it is a hit on the button.
        label = Rect("label", buttonImage->transform, {0.5f, 0.5f}, {0, 0}, {200, 60})
                    ->gameObject->AddComponent<Text>();
        label->text = "Shop";
    }

    // The flags of Process are press, then release. The frame between the two calls makes this a
    // press held across frames; a press and release in one call is tested separately.
    void Tap(glm::vec2 down, glm::vec2 up) {
        EventSystem::Process(down, true, false);
        Frames(1);
        EventSystem::Process(up, false, true);
    }

    static constexpr glm::vec2 kOnButton{540, 200};
    // The label is 200 by 60 around the button's centre, so it reaches 100 and 30 units out. This
    // point is one unit inside its top right corner.
    static constexpr glm::vec2 kOnLabelEdge{540 + 99, 200 + 29};
    // Far above the button's top edge at 260, so only the root panel lies here, and that one does
    // not take the pointer.
    static constexpr glm::vec2 kPlayArea{540, 1000};

    Image* buttonImage = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;
};

TEST_F(PointerTest, PointerIsOverUiOnlyOverActiveRaycastTargets) {
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject(kOnButton));
    // One unit inside the bottom right corner, (690, 140). The next check is one unit past the
    // right edge.
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject({540 + 149, 200 - 59}));
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject({540 + 151, 200}));
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(kPlayArea));

    // The topmost element comes first: the label is drawn over the button.
    auto hits = EventSystem::RaycastAll(kOnButton);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], label);
    EXPECT_EQ(hits[1], buttonImage);

    // Both flags have to go: with only one cleared, the other element would still be hit at this
    // point. The label's flag stays off from here on, so the later checks depend on the button's
    // image alone.
    label->raycastTarget = false;
    buttonImage->raycastTarget = false;
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(kOnButton));
    buttonImage->raycastTarget = true;
    buttonImage->gameObject->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(kOnButton));
    buttonImage->gameObject->SetActive(true);
    // Shrunk to nothing (a popup before it pops in) it is not under the pointer.
    buttonImage->transform->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(kOnButton));

    // The last processed pointer position is what the argument-free query reads.
    buttonImage->transform->SetLocalScale({1, 1, 1});
    // With neither press nor release, Process only moves the pointer.
    EventSystem::Process(kOnButton, false, false);
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject());
    EventSystem::Process(kPlayArea, false, false);
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject());
}

TEST_F(PointerTest, AClickNeedsPressAndReleaseOnTheButton) {
    struct Case {
        const char* what;
        glm::vec2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", kOnButton, kOnButton, 1}, {"on its label", kOnLabelEdge, kOnButton, 1},
        {"release off it", kOnButton, kPlayArea, 0},          {"press off it", kPlayArea, kOnButton, 0},
        {"play area only", kPlayArea, kPlayArea, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The release ends the hold even where the press landed on no button.
        EXPECT_FALSE(EventSystem::pointerHeld());
    }
    // Press and release in one frame (a quick tap) clicks too.
    clicks = 0;
    EventSystem::Process(kOnButton, true, true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, NonInteractableButtonsSwallowThePressWithoutClicking) {
    button->interactable = false;
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 0);
    // A disabled button still blocks the pointer, so the press does not fall through to the game
    // behind it.
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject(kOnButton));
    Frames(1);
    EXPECT_EQ(buttonImage->tint, button->disabledColor);

    // Made non-interactable between press and release: no click either.
    button->interactable = true;
    EventSystem::Process(kOnButton, true, false);
    Frames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(buttonImage->tint, button->pressedColor);
    // The press was accepted while the button was enabled, so the missing click shows that the
    // flag counts at release too.
    button->interactable = false;
    EventSystem::Process(kOnButton, false, true);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, AnElementDrawnOverTheButtonTakesThePress) {
    // Given no parent, it goes directly under the canvas after the root panel, and so is drawn
    // over the button.
    Image* cover = AddImage("cover", {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover->rectTransform()->Stretch();
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 0);
    cover->gameObject->SetActive(false);
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ADestroyedButtonBetweenPressAndReleaseIsForgotten) {
    EventSystem::Process(kOnButton, true, false);
    Destroy(buttonImage->gameObject);
    Frames(1);
    // The event system must not keep the dead button as the pressed one, or the release that
    // follows would act on a destroyed object.
    EXPECT_EQ(EventSystem::pressedButton(), nullptr);
    EventSystem::Process(kOnButton, false, true);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(kOnButton));
}

TEST_F(PointerTest, ListenersMayChangeTheListenersWhileAClickRuns) {
    button->onClick.RemoveAllListeners();
    // The listener removes itself and then goes on using its captured pointer, so the call must
    // keep it alive until it returns. The listener it adds must wait for the next click: the first
    // tap gives 1, the second 1 + 10 = 11. Were it run within the same click, the first tap would
    // already give 11.
    button->onClick.AddListener([this] {
        ++clicks;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { clicks += 10; });
    });
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 1);
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 11);
}

TEST_F(PointerTest, CanvasesSortedLaterAreHitFirst) {
    GameObject* popupGo = world().CreateGameObject<RectTransform>("popup canvas");
    auto* popup = popupGo->AddComponent<Canvas>();
    popup->SetScreenSize(1080, 1920);
    popup->sortingOrder = 5;
    auto* blocker =
        world().CreateGameObject<RectTransform>("blocker", popupGo->transform)->AddComponent<Image>();
    blocker->rectTransform()->Stretch();
    EXPECT_EQ(EventSystem::RaycastAll(kOnButton).front(), blocker);
    Tap(kOnButton, kOnButton);
    EXPECT_EQ(clicks, 0);

    // Moves the popup from above the fixture's canvas to below it. The blocker still covers the
    // point, but the label is now hit first, and the roots are listed from the lowest order up.
    popup->sortingOrder = -1;
    EXPECT_EQ(EventSystem::RaycastAll(kOnButton).front(), label);
    EXPECT_EQ(Canvas::Roots().front(), popup);
}
