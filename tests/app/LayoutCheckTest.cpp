// The layout check: every screen of the game, brought about by the game's own operations, in both
// languages, looked at on tall and wide phones and a tablet, with the express banner showing and after it
// was disliked. On each, for the panel in front: every text's drawn letters lie inside their control or
// card and clear of its icons; no two controls and no two texts overlap; every control and text is on the
// screen, clear of the banner's band and of the top bar; every button takes a tap at its centre. Every fault
// found is listed, not only the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run/ScreenStager.h"
#include "app/session/FrameFeed.h"
#include "platform/android/AdSdk.h"
#include "platform/android/AdSdkOverlay.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/FrameList.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ParticleManager.h"
#include "state/GameSceneTest.h"

namespace {
struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    bool Inside(const Box& o, float slack) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
    float Overlap(const Box& o) const {
        const glm::vec2 lo = glm::max(min, o.min), hi = glm::min(max, o.max);
        return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
    }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
};

Box BoxOf(const Graphic& g) {
    const auto q = g.ScreenCorners();
    Box b{q[0], q[0]};
    for (const glm::vec2 p : q) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

struct Size {
    const char* name;
    int width, height;
};
// 9:16, 9:19.5, 9:21, 3:4 and the small 600 x 800.
constexpr Size kSizes[] = {{"9:16", 1080, 1920},
                           {"9:19.5", 1080, 2340},
                           {"9:21", 1080, 2520},
                           {"3:4", 1536, 2048},
                           {"600x800", 600, 800}};

struct LayoutCase {
    const char* screen;
    const char* lang;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.screen << " in " << c.lang;
}
std::string Name(const ::testing::TestParamInfo<LayoutCase>& info) {
    std::string n = std::string(info.param.screen) + "_" + info.param.lang;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

bool Within(const Transform* t, const GameObject* root) {
    for (; t; t = t->parent())
        if (t->gameObject == root) return true;
    return false;
}

bool Visible(const GameObject* go) {
    return go && go->activeInHierarchy();
}

class LayoutCheck : public GameSceneTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        Localization::OverrideSystemLanguage(GetParam().lang);
        AdSdkSettings settings;
        settings.latency = 0.1;
        sdk = &AdSdk::Install(*engine, settings);
        stager = std::make_unique<ScreenStager>(GetParam().screen);
        engine->SetInputHook([this] {
            sdk->DeliverDue(Time::unscaledTimeAsDouble);
            stager->Tick();
            FrameFeed::ApplyScreen(*engine, screen);
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        Random::InitState(1);
        if (std::string(GetParam().screen).starts_with("daily")) Configure({{"dailyTask", "true"}});
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        for (int i = 0; i < 60 * 90 && !(stager->ready() && sdk->Screen().banner != 0); ++i) Frames(1);
    }
    void TearDown() override {
        if (engine) engine->SetInputHook(nullptr);
    }

    // The panels in front on this screen, and whether the top bar is part of what is in front.
    std::vector<GameObject*> Front() {
        const std::string s = GetParam().screen;
        WindowManager& w = *windows();
        auto panel = [](const Ref<GameObject>& go) { return go.get(); };
        if (s == "start") return {panel(w.startPanel), panel(w.topBarInGame)};
        if (s == "play" || s == "tutorial") return {panel(w.topBarInGame)};
        if (s == "bonus" || s == "findone") return {panel(w.topBarInGame), level()->timerGO.get()};
        if (s == "payout")
            return {panel(w.topBarInGame),
                    ParticleManager::_Instance ? ParticleManager::_Instance->textHolder.get() : nullptr};
        if (s == "dailydone") return {panel(w.dailyPanel)};
        if (s == "complete") return {panel(w.levelCompletePanel)};
        if (s == "chest") return {panel(w.keyPanel)};
        if (s == "pause") return {panel(w.pausePanel)};
        if (s == "failed") return {panel(w.levelFailedPanel)};
        if (s == "shop" || s == "themes") return {panel(w.shopPanel)};
        if (s == "daily") return {panel(w.dailyPanel)};
        if (s == "notify") return {panel(w.notifPanel)};
        if (s == "quit") return {panel(w.exitPanel)};
        if (s == "reset") return {panel(w.resetPanel)};
        if (s == "ad")
            if (const auto* overlay = world().FindObjectOfType<AdSdkOverlay>()) return {overlay->cover.get()};
        if (s == "stand")
            for (Canvas* c : Canvas::Roots())
                if (c->gameObject->name == "StandCanvas") return {c->gameObject};
        return {};
    }

    // The faults of the screen as laid out now, one line each.
    std::vector<std::string> Faults(const std::string& where) {
        std::vector<std::string> faults;
        auto fault = [&](const std::string& what) { faults.push_back(where + ": " + what); };
        const std::vector<GameObject*> front = Front();
        auto inFront = [&](const Transform* t) {
            return std::any_of(front.begin(), front.end(), [&](GameObject* f) { return Within(t, f); });
        };
        if (front.empty() || std::none_of(front.begin(), front.end(), Visible)) {
            fault("the screen's panel is not showing");
            return faults;
        }
        const Box screenBox{{0.0f, 0.0f}, glm::vec2(screen)};
        // The banner as the overlay draws it, whatever the game was told about it.
        Box bannerBox{};
        bool bannerShown = false;
        for (Canvas* c : Canvas::Roots())
            for (Graphic* g : c->Graphics())
                if (g->gameObject->name == "AdBanner") bannerBox = BoxOf(*g), bannerShown = true;
        // An ad's card covers the whole game, the banner and the top bar with it.
        const bool coversAll = std::string(GetParam().screen) == "ad";
        auto underBanner = [&](const Box& b) {
            return bannerShown && !coversAll && b.Overlap(bannerBox) > 1;
        };
        GameObject* topBar = windows()->topBarInGame.get();
        const bool topBarShown = Visible(topBar) && !inFront(topBar->transform) && !coversAll;
        Box topBarBox{};
        if (topBarShown)
            if (const auto* g = topBar->GetComponent<Graphic>()) topBarBox = BoxOf(*g);

        // Controls: every active, interactable button of the panels in front.
        std::vector<Button*> controls;
        for (Button* b : world().FindObjectsOfType<Button>())
            if (b->enabled() && b->interactable && b->gameObject->activeInHierarchy() &&
                inFront(b->transform) && b->gameObject->GetComponent<Graphic>())
                controls.push_back(b);
        // On the gift stand, the pedestal the gift stands on, as its camera sees it.
        Box pedestal{};
        if (std::string(GetParam().screen) == "stand")
            for (const MeshFilter* mf : world().FindObjectsOfType<MeshFilter>())
                if (mf->gameObject->name == "Pedestal" && mf->sharedMesh)
                    if (const Camera* cam = controller()->standCamera->GetComponent<Camera>()) {
                        const Bounds& b = mf->sharedMesh->bounds();
                        pedestal = {glm::vec2(1e9f), glm::vec2(-1e9f)};
                        for (int k = 0; k < 8; ++k) {
                            const glm::vec2 p(cam->WorldToScreenPoint(mf->transform->TransformPoint(
                                {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y,
                                 k & 4 ? b.max.z : b.min.z})));
                            pedestal.min = glm::min(pedestal.min, p);
                            pedestal.max = glm::max(pedestal.max, p);
                        }
                    }
        for (size_t i = 0; i < controls.size(); ++i) {
            Button* b = controls[i];
            const std::string name = b->gameObject->name;
            const Box box = BoxOf(*b->gameObject->GetComponent<Graphic>());
            if (!box.Inside(screenBox, 1)) fault(name + " is off the screen");
            if (underBanner(box)) fault(name + " is under the banner");
            if (topBarShown && box.Overlap(topBarBox) > 1) fault(name + " overlaps the top bar");
            if (box.Overlap(pedestal) > 1) fault(name + " covers the stand's pedestal");
            const std::vector<Graphic*> hits = EventSystem::RaycastAll(box.centre());
            if (hits.empty() || EventSystem::ButtonFor(hits.front()) != b)
                fault(name + " does not take a tap at its centre");
            for (size_t k = i + 1; k < controls.size(); ++k) {
                Button* o = controls[k];
                if (Within(o->transform, b->gameObject) || Within(b->transform, o->gameObject)) continue;
                if (box.Overlap(BoxOf(*o->gameObject->GetComponent<Graphic>())) > 1)
                    fault(name + " overlaps " + o->gameObject->name);
            }
        }

        // Texts: the letters as the frame draws them.
        FrameList frame;
        builder.NextFrame();
        builder.Build(world(), screen, Lighting{}, Background{}, frame);
        // The pictures drawn on each control (its icons), a little inside their rectangles.
        std::vector<std::pair<const Button*, std::pair<Box, std::string>>> icons;
        for (Canvas* c : Canvas::Roots())
            for (Graphic* g : c->Graphics())
                if (auto* image = dynamic_cast<Image*>(g);
                    image && image->sprite && image->drawColor().a > 0.05f && inFront(image->transform))
                    if (const Button* control = ControlOf(*image->transform);
                        control && control->gameObject != image->gameObject) {
                        Box box = BoxOf(*image);
                        const glm::vec2 inset = (box.max - box.min) * 0.08f;
                        icons.push_back(
                            {control, {{box.min + inset, box.max - inset}, image->gameObject->name}});
                    }
        std::vector<std::pair<Box, std::string>> inks;
        for (const TextDraw& draw : frame.texts) {
            if (!draw.ui || !draw.texture || draw.texture->gpuOnly()) continue;
            const auto* text = static_cast<const Text*>(draw.source);
            if (!text || !inFront(text->transform) || text->drawColor().a <= 0.05f) continue;
            const Box ink = Ink(frame, draw);
            if (ink.max.x <= ink.min.x) continue;
            const std::string name = "\"" + text->PlainText() + "\" (" + text->gameObject->name + ")";
            if (!ink.Inside(screenBox, 1)) fault(name + " is off the screen");
            if (underBanner(ink)) fault(name + " is under the banner");
            if (topBarShown && ink.Overlap(topBarBox) > 1) fault(name + " overlaps the top bar");
            if (const Graphic* owner = Owner(*text); owner && !ink.Inside(BoxOf(*owner), 1))
                fault(name + " runs out of " + owner->gameObject->name);
            for (const auto& [control, icon] : icons)
                // A plate the whole text stands on is no icon.
                if (control == ControlOf(*text->transform) && ink.Overlap(icon.first) > 4 &&
                    !ink.Inside(icon.first, 0))
                    fault(name + " runs into its control's icon " + icon.second);
            for (const auto& [other, otherName] : inks)
                if (ink.Overlap(other) > 1) fault(name + " overlaps " + otherName);
            inks.emplace_back(ink, name);
        }
        return faults;
    }

    // The control an element is part of: the nearest button at or above it.
    static const Button* ControlOf(const Transform& element) {
        for (const Transform* t = &element; t; t = t->parent())
            if (const auto* b = t->gameObject->GetComponent<Button>()) return b;
        return nullptr;
    }

    // The nearest control or card the text is drawn on: an image at or above it.
    static const Graphic* Owner(const Text& text) {
        for (const Transform* t = text.transform; t; t = t->parent())
            if (const auto* image = t->gameObject->GetComponent<Image>();
                image && image->enabled() && image->drawColor().a > 0.05f && !image->sprite)
                return image;
        return nullptr;
    }

    // Where the letters' own pixels are, on screen.
    static Box Ink(const FrameList& frame, const TextDraw& draw) {
        const Texture& t = *draw.texture;
        const std::vector<uint8_t>& px = t.pixels();
        int x0 = t.width(), x1 = -1, y0 = t.height(), y1 = -1;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (px[(static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) *
                           4 +
                       3] > 64) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return {};
        // The quad's lower-left and upper-right corners; rows run from the top of the image.
        const glm::vec2 lo = frame.ui.vertices[draw.index].pos, hi = frame.ui.vertices[draw.index + 2].pos;
        const glm::vec2 per = (hi - lo) / glm::vec2(t.width(), t.height());
        return {{lo.x + static_cast<float>(x0) * per.x, hi.y - static_cast<float>(y1 + 1) * per.y},
                {lo.x + static_cast<float>(x1 + 1) * per.x, hi.y - static_cast<float>(y0) * per.y}};
    }

    void LookAt(const Size& size, const char* banner, std::vector<std::string>& faults) {
        screen = {size.width, size.height};
        FrameFeed::ApplyScreen(*engine, screen);
        // A frame for the screen fit and the panels' anchors, and a few for what follows the fit.
        Frames(3);
        for (std::string& f : Faults(std::string(size.name) + " " + banner)) faults.push_back(std::move(f));
    }

    glm::ivec2 screen{1080, 1920};
    AdSdk* sdk = nullptr;
    std::unique_ptr<ScreenStager> stager;
    FrameBuilder builder;
};

TEST_P(LayoutCheck, EveryControlAndTextFitsOnEveryScreenWithAndWithoutTheBanner) {
    ASSERT_TRUE(stager->ready()) << "the screen never settled";
    ASSERT_NE(sdk->Screen().banner, 0) << "the banner never came";
    std::vector<std::string> faults;
    for (const Size& size : kSizes) LookAt(size, "banner", faults);
    sdk->DislikeBanner(0);
    Frames(2);
    ASSERT_EQ(sdk->Screen().banner, 0);
    for (const Size& size : kSizes) LookAt(size, "no banner", faults);
    std::ostringstream all;
    for (const std::string& f : faults) all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all.str();
}

// Every screen the stager brings about but the loading screen and the tutorial, in both languages.
std::vector<LayoutCase> AllCases() {
    std::vector<LayoutCase> cases;
    for (const char* screen :
         {"start", "play", "bonus", "findone", "payout", "complete", "chest", "pause", "failed", "stand",
          "shop", "themes", "daily", "dailydone", "notify", "quit", "reset", "ad"})
        for (const char* lang : {"en", "zh-CHS"}) cases.push_back({screen, lang});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheck, ::testing::ValuesIn(AllCases()), Name);
}  // namespace
