// A full-screen panel whose content is taller than the room between the top bar and the screen's lower
// edge shrinks and moves down until it fits there, its dim still covering the whole canvas; with room
// to spare it stays as built.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/vec2.hpp>
#include <string>

#include "fx/PanelFit.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace {
struct FitCase {
    const char* name;
    float canvasHeight;  // canvas units, 1080 wide
    float contentTop, contentBottom;
    bool shrinks;
};

class PanelFitCases : public EngineTest, public ::testing::WithParamInterface<FitCase> {};

float Top(const std::array<glm::vec2, 4>& q) {
    return std::max({q[0].y, q[1].y, q[2].y, q[3].y});
}
float Bottom(const std::array<glm::vec2, 4>& q) {
    return std::min({q[0].y, q[1].y, q[2].y, q[3].y});
}

TEST_P(PanelFitCases, TheContentFitsBetweenTheTopBarAndTheLowerEdge) {
    const FitCase c = GetParam();
    GameObject* root = world().CreateGameObject<RectTransform>("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(1080, static_cast<int>(c.canvasHeight));
    canvas->UpdateLayout();
    // A top bar 180 units deep along the top edge.
    GameObject* bar = world().CreateGameObject<RectTransform>("TopBar", root->transform);
    auto* barRect = static_cast<RectTransform*>(bar->transform);
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetSizeDelta({0, 180});
    GameObject* panel = world().CreateGameObject<RectTransform>("Panel", root->transform);
    static_cast<RectTransform*>(panel->transform)->Stretch();
    auto* dim = panel->AddComponent<Image>();
    GameObject* body = world().CreateGameObject<RectTransform>("Body", panel->transform);
    auto* bodyRect = static_cast<RectTransform*>(body->transform);
    bodyRect->SetAnchoredPosition({0, (c.contentTop + c.contentBottom) / 2});
    bodyRect->SetSizeDelta({900, c.contentTop - c.contentBottom});
    auto* content = body->AddComponent<Image>();
    auto* fit = panel->AddComponent<PanelFit>();
    fit->contentTop = c.contentTop;
    fit->contentBottom = c.contentBottom;
    fit->clearOf = bar;
    fit->Fit();

    const auto q = content->ScreenCorners();
    // 1 px of the 1080-wide screen is a canvas unit here; the fit keeps 24 units at either end.
    EXPECT_LE(Top(q), c.canvasHeight - 180 - 24 + 0.5f);
    EXPECT_GE(Bottom(q), 24 - 0.5f);
    const float height = Top(q) - Bottom(q);
    if (c.shrinks)
        EXPECT_LT(height, c.contentTop - c.contentBottom - 1);
    else
        EXPECT_NEAR(height, c.contentTop - c.contentBottom, 0.5f);
    const auto d = dim->ScreenCorners();
    EXPECT_GE(Top(d), c.canvasHeight - 0.5f) << "the dim reaches the top";
    EXPECT_LE(Bottom(d), 0.5f) << "the dim reaches the bottom";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelFitCases,
    ::testing::Values(FitCase{"RoomToSpare", 1920, 400, -400, false},
                      // The chest: 1720 tall, centred a little high, on 1920: moved down, barely shrunk.
                      FitCase{"ChestOnAPhone", 1920, 900, -820, true},
                      // Content that fits in size but reaches under the bar: moved down only.
                      FitCase{"UnderTheBar", 1920, 850, -600, false},
                      // A short canvas (a phone under the banner): shrunk to the room.
                      FitCase{"ShortCanvas", 1400, 900, -820, true}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
