// The look of the interface in an offscreen window: every icon painted at its asked size and drawn, a
// button that sinks and darkens while held, a panel that fades and grows in to its resting layout and
// leaves a fading copy behind, the loading screen's name and bar in its first frame. Looks at what a
// player would see, not at exact colours. QUORVEL_SHOT_DIR=/some/dir keeps the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "content/IconSet.h"
#include "content/UiKit.h"
#include "fx/PanelMotion.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/OffscreenWindow.h"

namespace {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int brightness() const { return r + g + b; }
    int DistanceTo(Pixel o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class LookWindow : public GameSceneTest {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Open()); }
    void TearDown() override { gl.Close(); }

    std::vector<uint8_t> Draw(const std::string& name) { return gl.Draw(world(), name); }
    // Screen points are y up, the image's rows go down.
    Pixel At(const std::vector<uint8_t>& rgba, glm::vec2 screen) const {
        const glm::ivec2 size = gl.size();
        const int x = std::clamp(static_cast<int>(screen.x), 0, size.x - 1);
        const int y = std::clamp(size.y - 1 - static_cast<int>(screen.y), 0, size.y - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The mean brightness over an element's drawn rectangle, a little inside its edges.
    double Brightness(const std::vector<uint8_t>& rgba, const Graphic& g) const {
        const auto c = g.ScreenCorners();
        double sum = 0;
        int n = 0;
        for (float y = c[0].y + 6; y < c[1].y - 6; y += 2)
            for (float x = c[0].x + 6; x < c[2].x - 6; x += 2, ++n) sum += At(rgba, {x, y}).brightness();
        return n ? sum / n : 0;
    }
    void Tap(const Button* button) {
        ASSERT_NE(button, nullptr);
        TapButton(*button, [this](int n) { Frames(n); });
    }
    Button* ButtonAt(const std::string& path) {
        Transform* t = windows()->transform->Find(path);
        return t ? t->gameObject->GetComponent<Button>() : nullptr;
    }

    OffscreenWindow gl;
};

TEST_F(LookWindow, EveryIconIsPaintedAtItsSizeAndDrawn) {
    ASSERT_TRUE(content::IconsPainted());
    const content::IconSet& icons = content::Icons();
    ASSERT_GE(icons.icons.size(), 20u);
    // One canvas with every icon in a grid over a plain dark backdrop.
    GameObject* canvasObject = world().CreateGameObject<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>();
    content::UiLayer(world(), "Backdrop", canvasObject->transform, true, {0.1f, 0.1f, 0.12f, 1});
    constexpr float kCell = 170, kIcon = 140;
    constexpr int kColumns = 6;
    std::vector<std::pair<std::string, Image*>> shown;
    int i = 0;
    for (const auto& [name, art] : icons.icons) {
        const glm::vec2 at((static_cast<float>(i % kColumns) - 2.5f) * kCell,
                           800 - static_cast<float>(i / kColumns) * kCell);
        Image* image = content::UiIcon(world(), name, canvasObject->transform, at, kIcon, name);
        const Texture* texture = image->sprite->texture.get();
        ASSERT_NE(texture, nullptr) << name;
        const int pixels = static_cast<int>(std::ceil(kIcon * content::kIconPixelsPerUnit));
        EXPECT_EQ(texture->width(), pixels) << name;
        EXPECT_EQ(texture->height(), pixels) << name;
        shown.emplace_back(name, image);
        ++i;
    }
    Frames(1);
    const std::vector<uint8_t> frame = Draw("icons");
    const Pixel backdrop = At(frame, {2, 2});
    for (const auto& [name, image] : shown) {
        const auto c = image->ScreenCorners();
        int drawn = 0, total = 0;
        for (float y = c[0].y; y < c[1].y; y += 1)
            for (float x = c[0].x; x < c[2].x; x += 1, ++total)
                drawn += At(frame, {x, y}).DistanceTo(backdrop) > 60;
        EXPECT_GT(drawn, total / 8) << name << " is not on the screen";
        EXPECT_LT(drawn, total) << name << " fills its whole square";
    }
}

TEST_F(LookWindow, AHeldButtonSinksAndDarkensAndComesBack) {
    LoadGameScene();
    Button* play = ButtonAt("StartPanel/PlayButton");
    ASSERT_NE(play, nullptr);
    Seconds(0.6);  // the panel has faded in
    // Drawn first: drawing lays the interface out for the window.
    const std::vector<uint8_t> rest = Draw("button_rest");
    const glm::vec2 centre = CentreOf(*play);
    const Graphic* face = play->gameObject->GetComponent<Graphic>();
    const double restLight = Brightness(rest, *face);
    const glm::vec3 restScale = play->transform->localScale();

    EventSystem::Process(centre, true, false);
    Seconds(0.2);
    ASSERT_TRUE(play->isPressed());
    EXPECT_LT(play->transform->localScale().x, restScale.x * 0.97f);
    const std::vector<uint8_t> held = Draw("button_held");
    EXPECT_LT(Brightness(held, *face), restLight * 0.92)
        << "held " << Brightness(held, *face) << " rest " << restLight;

    // Let go off the button: no click, and it is back as it was.
    EventSystem::Process({2, 2}, false, true);
    Seconds(0.2);
    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(play->transform->localScale(), restScale);
    EXPECT_NEAR(Brightness(Draw("button_again"), *face), restLight, restLight * 0.02);
    EXPECT_TRUE(windows()->startPanel->activeSelf());
}

TEST_F(LookWindow, APanelGrowsInToItsRestingLayoutAndFadesOut) {
    LoadGameScene();
    Draw("before_play");
    Tap(ButtonAt("StartPanel/PlayButton"));
    Seconds(2);
    Draw("playing");
    GameObject* pause = windows()->pausePanel.get();
    auto* motion = pause->GetComponent<PanelMotion>();
    ASSERT_NE(motion, nullptr);
    Transform* card = motion->body.get();
    ASSERT_NE(card, nullptr);
    const auto restCorners = card->gameObject->GetComponent<Graphic>()->ScreenCorners();

    windows()->ShowPausePanel();
    Frames(2);
    auto* group = pause->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 0.5f);
    EXPECT_LT(card->localScale().x, 0.95f);
    const std::vector<uint8_t> opening = Draw("pause_opening");

    // Back-out: it passes its size on the way, then rests exactly there, wholly shown.
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        largest = std::max(largest, card->localScale().x);
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_FLOAT_EQ(card->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    const auto corners = card->gameObject->GetComponent<Graphic>()->ScreenCorners();
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(corners[k].x, restCorners[k].x, 0.5f);
        EXPECT_NEAR(corners[k].y, restCorners[k].y, 0.5f);
    }
    const std::vector<uint8_t> open = Draw("pause_open");
    const glm::vec2 middle =
        (corners[0] + corners[2]) * 0.5f + glm::vec2(0, (corners[1].y - corners[0].y) * 0.35f);
    EXPECT_GT(At(open, middle).brightness(), At(opening, middle).brightness() + 60);

    // Closed at once for the game; a drawn copy fades away in its place and goes.
    windows()->ClosePausePanel();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
    Frames(1);
    Transform* copy = pause->transform->parent()->Find("PausePanel (closing)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject->GetComponentInChildren<Button>(true), nullptr);
    const std::vector<uint8_t> closing = Draw("pause_closing");
    EXPECT_GT(At(closing, middle).brightness(), At(Draw("pause_closing_late"), middle).brightness() - 1);
    Seconds(0.8);
    EXPECT_EQ(pause->transform->parent()->Find("PausePanel (closing)"), nullptr);
}

TEST_F(LookWindow, TheLoadingScreenShowsTheNameAndABarInItsFirstFrame) {
    StartGameMaster();
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene(0);
    Frames(1);
    const std::vector<uint8_t> first = Draw("loading_first");
    Transform* canvas = nullptr;
    for (GameObject* root : world().Roots())
        if (root->name == "LoadingCanvas") canvas = root->transform;
    ASSERT_NE(canvas, nullptr);
    const auto* logo = canvas->Find("Logo")->gameObject->GetComponent<Image>();
    ASSERT_NE(logo->sprite, nullptr);
    ASSERT_NE(logo->sprite->texture, nullptr);
    // The name: white letters and their dark rim in the logo's rectangle.
    const auto c = logo->ScreenCorners();
    int white = 0, rim = 0;
    for (float y = c[0].y; y < c[1].y; y += 1)
        for (float x = c[0].x; x < c[2].x; x += 1) {
            const Pixel p = At(first, {x, y});
            white += p.r > 235 && p.g > 235 && p.b > 235;
            rim += p.brightness() < 220;
        }
    EXPECT_GT(white, 3000);
    EXPECT_GT(rim, 3000);
    // The bar: its gold fill at the left end of a dark track.
    const auto* bar = canvas->Find("Bar")->gameObject->GetComponent<Graphic>();
    const auto b = bar->ScreenCorners();
    const Pixel track = At(first, {b[2].x - 12, (b[0].y + b[1].y) / 2});
    EXPECT_LT(track.brightness(), 400);
    Seconds(2);
    const Pixel filled = At(Draw("loading_later"), {(b[0].x + b[2].x) / 2, (b[0].y + b[1].y) / 2});
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.r, filled.b + 100);
}

}  // namespace
