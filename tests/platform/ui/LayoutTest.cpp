#include <cmath>
#include <glm/gtc/constants.hpp>

#include "UiFixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/ScreenBands.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTween.h"

// One screen with its match weight and the expected factor. For 1080 x 2340 the width ratio is 1
// and the height ratio 1.21875, so match 0.38 gives 1.21875^0.38, about 1.078.
struct ScaleCase {
    int width, height;
    float match;
    float factor;
};

class ScalerCases : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScalerCases, ScaleFactorAndCanvasSizeFollowTheScreen) {
    const ScaleCase c = GetParam();
    MakeCanvas(c.width, c.height, c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    const glm::vec2 size = canvas->rectTransform()->rect().size;
    // A 540 x 960 screen at factor 0.5 is still a canvas of 1080 x 1920 units.
    ExpectNear(size, glm::vec2(c.width, c.height) / c.factor, 0.01f);

    // A top bar anchored to the top centre, 50 units down, stays that far from the top edge in screen pixels.
    Image* bar = AddImage("bar", {0.5f, 1.0f}, {0, -50}, {1080, 200});
    const auto q = bar->ScreenCorners();
    // Corners 0 and 2 are opposite each other, so their average is the centre.
    const glm::vec2 centre = (q[0] + q[2]) * 0.5f;
    ExpectNear(centre, {c.width * 0.5f, c.height - 50 * c.factor}, 0.05f);
    EXPECT_NEAR(q[2].x - q[0].x, 1080 * c.factor, 0.05f);
}

// Reference 1080 x 1920; factors 2^lerp(log2(w/1080), log2(h/1920), match) computed independently.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerCases,
    ::testing::Values(ScaleCase{1080, 1920, 0.0f, 1.0f}, ScaleCase{1080, 1920, 1.0f, 1.0f},
                      ScaleCase{540, 960, 0.38f, 0.5f},
                      // 9 : 19.5 tall phone: width fits at 0, height at 1.
                      ScaleCase{1080, 2340, 0.0f, 1.0f}, ScaleCase{1080, 2340, 1.0f, 1.21875f},
                      ScaleCase{1080, 2340, 0.38f, 1.07807f},
                      // Tablet-like 3 : 4.
                      ScaleCase{1536, 2048, 0.0f, 1.42222f}, ScaleCase{1536, 2048, 1.0f, 1.06667f},
                      ScaleCase{1536, 2048, 0.38f, 1.27494f}));

TEST_F(UiTest, AnchorsPivotAndStretchFollowTheParentRect) {
    MakeCanvas(1080, 1920);
    RectTransform* panel = Rect("panel", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 400});
    RectTransform* corner = Rect("corner", panel, {1, 1}, {0, 0}, {100, 50});
    // With anchor and pivot both at the top right, the rectangle hangs left and down from the
    // panel's corner. That corner is at (540 + 300, 960 + 200), and the lower left one is 100 and
    // 50 less.
    corner->SetPivot({1, 1});
    RectTransform* fill = Rect("fill", panel, {0, 0}, {0, 0}, {0, 0});
    fill->Stretch();

    auto cornerScreen = corner->gameObject->AddComponent<Image>()->ScreenCorners();
    ExpectNear(cornerScreen[2], {540 + 300, 960 + 200});
    ExpectNear(cornerScreen[0], {540 + 200, 960 + 150});
    EXPECT_EQ(fill->rect().size, glm::vec2(600, 400));

    // Growing the parent carries anchored children along.
    panel->SetSizeDelta({800, 400});
    cornerScreen = corner->gameObject->GetComponent<Image>()->ScreenCorners();
    ExpectNear(cornerScreen[2], {540 + 400, 960 + 200});
    EXPECT_EQ(fill->rect().size, glm::vec2(800, 400));
    // The anchored position is an offset from the anchor, so it stays zero while the anchor moves
    // with the parent.
    EXPECT_EQ(corner->anchoredPosition(), glm::vec2(0, 0));
}

TEST_F(UiTest, WorldPositionIsWhereTheCameraSeesTheElement) {
    GameObject* camGo = world().CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetScreenSize(1080, 2340);
    cam->fieldOfView = 48;
    camGo->transform->SetPosition({0, 30, -14});
    camGo->transform->SetLocalEulerAngles({60, 0, 0});
    MakeCanvas(1080, 2340, 0.38f);
    Image* keys = AddImage("keys", {1, 1}, {-120, -90}, {160, 80});
    // No frame has run since the element was added, so the layout is updated by hand before
    // positions are read.
    canvas->UpdateLayout();

    // The element's world position projects back to the middle of its drawn rectangle.
    const auto q = keys->ScreenCorners();
    const glm::vec3 screen = cam->WorldToScreenPoint(keys->transform->position());
    ExpectNear(glm::vec2(screen), (q[0] + q[2]) * 0.5f, 0.05f);
    // The depth equals the plane distance even for an element off the centre, so the canvas plane
    // is square to the view direction.
    EXPECT_NEAR(screen.z, canvas->planeDistance, 1e-3f);
    // And so do its world corners.
    const auto corners = keys->rectTransform()->GetWorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(glm::vec2(cam->WorldToScreenPoint(corners[i])), q[i], 0.05f);

    // A 3D object flown to the element's world position ends where the element is drawn.
    GameObject* key = world().CreateGameObject("flying key");
    tween::Move(key->transform, keys->transform->position(), 1.2f).SetEase(Ease::InBack);
    // Longer than the 1.2 s tween, so the object has arrived.
    Seconds(1.5);
    ExpectNear(glm::vec2(cam->WorldToScreenPoint(key->transform->position())), (q[0] + q[2]) * 0.5f, 0.05f);

    // The canvas follows the camera when it moves.
    camGo->transform->SetPosition({0, 31, -14});
    Frames(1);
    // q was taken before the camera moved. The element must show at the same pixels, so its world
    // position has to change with the camera.
    ExpectNear(glm::vec2(cam->WorldToScreenPoint(keys->transform->position())), (q[0] + q[2]) * 0.5f, 0.05f);
}

TEST_F(UiTest, WritingThePositionMovesTheAnchoredPosition) {
    MakeCanvas(1080, 1920);
    RectTransform* a = Rect("a", nullptr, {0, 0}, {100, 100}, {10, 10});
    RectTransform* b = Rect("b", nullptr, {0, 0}, {300, 400}, {10, 10});
    // Both share parent and anchor, so equal world positions must mean equal anchored positions.
    a->SetPosition(b->position());
    ExpectNear(a->anchoredPosition(), {300, 400});
    a->SetLocalPosition(a->localPosition() + glm::vec3(5, 0, 0));
    ExpectNear(a->anchoredPosition(), {305, 400});
    a->SetAnchoredPosition3D({0, -50, 0});
    ExpectNear(a->anchoredPosition(), {0, -50});
}

TEST_F(UiTest, AnchorPosTweenReachesItsEndAndDiesWithKill) {
    MakeCanvas(1080, 1920);
    RectTransform* panel = Rect("panel", nullptr, {0.5f, 0.5f}, {600, 0}, {100, 100});
    tween::AnchorPos(panel, {0, 0}, 0.5f).SetDelay(0.2f).SetEase(Ease::OutSine);
    // Still inside the 0.2 s delay, so nothing may have moved.
    Seconds(0.1);
    ExpectNear(panel->anchoredPosition(), {600, 0});
    // Now 0.8 s in total, past the delay plus duration of 0.7 s.
    Seconds(0.7);
    ExpectNear(panel->anchoredPosition(), {0, 0});

    tween::AnchorPos(panel, {-600, 0}, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    tween::Kill(panel);
    const glm::vec2 stopped = panel->anchoredPosition();
    // Only the range is checked, which proves that the tween was stopped on its way.
    EXPECT_GT(stopped.x, -600);
    EXPECT_LT(stopped.x, 0);
    Seconds(0.5);
    // Exact equality holds because nothing writes the position after the kill.
    EXPECT_EQ(panel->anchoredPosition(), stopped);
}

// The express banner at the bottom of a 540 x 960 screen, 84 px deep: the camera draws above it, the game's
// canvas lays itself out above it, and the canvas that draws the banner still takes the whole screen. When
// the band goes, both take the whole screen again.
TEST_F(UiTest, ABandAtTheBottomTakesItsRowsFromTheCameraAndTheCanvasesThatFitBands) {
    GameObject* camGo = world().CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform->SetPosition({0, 30, -14});
    camGo->transform->SetLocalEulerAngles({60, 0, 0});
    MakeCanvas(540, 960);
    Image* bottomBar = AddImage("bottom bar", {0.5f, 0.0f}, {0, 0}, {1080, 100});
    bottomBar->rectTransform()->SetPivot({0.5f, 0.0f});

    GameObject* overGo = world().CreateGameObject<RectTransform>("Over");
    auto* over = overGo->AddComponent<Canvas>();
    over->fitsBands = false;
    Image* strip = world().CreateGameObject<RectTransform>("strip", overGo->transform)->AddComponent<Image>();
    strip->rectTransform()->SetAnchors({0, 0}, {1, 0});
    strip->rectTransform()->SetPivot({0.5f, 0});
    strip->rectTransform()->SetSizeDelta({0, 84});

    ScreenBands::Set("banner", ScreenBands::Edge::Bottom, 84);
    cam->SetScreenSize(540, 960);
    canvas->UpdateLayout();
    over->UpdateLayout();
    EXPECT_EQ(cam->pixelHeight, 960 - 84);
    EXPECT_EQ(cam->pixelWidth, 540);
    EXPECT_NEAR(cam->aspect(), 540.0f / 876.0f, 1e-5f);
    // The middle of the view is the middle of the rows above the band, both ways.
    const glm::vec2 middle(270, 84 + 876 * 0.5f);
    const Ray ray = cam->ScreenPointToRay(middle);
    EXPECT_NEAR(glm::dot(ray.direction, camGo->transform->forward()), 1.0f, 1e-5f);
    ExpectNear(glm::vec2(cam->WorldToScreenPoint(ray.GetPoint(20))), middle, 0.05f);
    // The game's bottom bar stands on the band's top edge; the banner's strip fills the band.
    auto q = bottomBar->ScreenCorners();
    EXPECT_NEAR(q[0].y, 84, 0.05f);
    EXPECT_NEAR(canvas->ScreenToCanvas({270, 84}).y, canvas->rectTransform()->rect().min().y, 0.05f);
    // Its world position (the pivot, on its bottom edge) is where the camera sees that edge.
    ExpectNear(glm::vec2(cam->WorldToScreenPoint(bottomBar->transform->position())), (q[0] + q[3]) * 0.5f,
               0.05f);
    const auto s = strip->ScreenCorners();
    EXPECT_NEAR(s[0].y, 0, 0.05f);
    EXPECT_NEAR(s[2].y, 84, 0.05f);
    EXPECT_NEAR(s[2].x - s[0].x, 540, 0.05f);

    // A notch's band at the top takes its rows from the top: the view keeps its lower edge on the banner.
    ScreenBands::Set("notch", ScreenBands::Edge::Top, 40);
    EXPECT_EQ(cam->pixelHeight, 960 - 84 - 40);
    EXPECT_EQ(cam->pixelOrigin, glm::vec2(0, 84));
    ScreenBands::Clear("notch");

    ScreenBands::Clear("banner");
    cam->SetScreenSize(540, 960);
    canvas->UpdateLayout();
    EXPECT_EQ(cam->pixelHeight, 960);
    q = bottomBar->ScreenCorners();
    EXPECT_NEAR(q[0].y, 0, 0.05f);
}
