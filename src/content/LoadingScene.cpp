#include "content/LoadingScene.h"

#include <cstdint>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/ABTestContent.h"
#include "content/LoadingLook.h"
#include "content/Palette.h"
#include "content/UiKit.h"
#include "fx/SinRotate.h"
#include "fx/SpriteLocalization.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsManager.h"
#include "state/GameMaster.h"
#include "state/Loading.h"

namespace content {
namespace {
using namespace palette;
using namespace loading_look;
// The bar fills over the wait before the game scene loads, short of full, and the scene's first frame
// replaces it.
constexpr float kBarShare = 0.92f;
// Around the title: a gift, a key and a coin that sway.
constexpr glm::vec3 kSwaySpeed{0, 0, 2.4f};
constexpr glm::vec3 kSway{0, 0, 10};

// The sky from top to bottom, a few pixels wide: stretched over the screen, filtering smooths it.
std::shared_ptr<Sprite> SkySprite() {
    constexpr int kHeight = 64;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y) {
        const float t = static_cast<float>(y) / (kHeight - 1);
        const glm::vec4 c = glm::mix(kLoadingTop, kLoadingBottom, t * t * (3 - 2 * t));
        for (int x = 0; x < 2; ++x)
            for (int k = 0; k < 4; ++k) rgba.push_back(static_cast<uint8_t>(c[k] * 255.0f + 0.5f));
    }
    auto texture = std::make_shared<Texture>(2, kHeight, std::move(rgba));
    texture->repeat = false;
    return Sprite::Create(std::move(texture));
}

Image* Gauge(World& world, Transform* parent) {
    GameObject* track = UiRect(world, "Bar", parent, kBarAt, kBarSize);
    UiRoundedImage(track, kTrack)->raycastTarget = false;
    GameObject* fillObject = UiLayer(world, "Filler", track->transform, true);
    auto* fill = fillObject->AddComponent<Image>();
    fill->sprite = UiRoundedSprite(kBarSize, kBarSize.y / 2);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->color = kGauge;
    fill->raycastTarget = false;
    fill->SetFillAmount(0.04f);
    return fill;
}

// The name is the same in every language; the line under it is not.
std::string LogoWords(bool chinese) {
    const std::string name = kGameName;
    const std::string tagline = chinese ? kTaglineZh : kTaglineEn;
    return name + "<br><size=" + std::to_string(kTaglinePercent) + "%>" + tagline + "</size>";
}

// The language is chosen as the scene wakes and SpriteLocalization picks its picture at its start, a
// frame after the scene is built; the first frame already shows the picture GameMaster's choice of the
// system language will give.
bool ShowsChinese() {
    const SystemLanguage system = Localization::systemLanguage();
    return system == SystemLanguage::ChineseSimplified || system == SystemLanguage::ChineseTraditional;
}

void Swaying(Image* image, float phase) {
    auto* sway = image->gameObject->AddComponent<SinRotate>();
    sway->speed = kSwaySpeed * (1.0f + phase);
    sway->measure = kSway;
}
}  // namespace

void BuildLoadingScene(World& world) {
    // GameMaster comes first: the state must be loaded before anything else reads it.
    world.CreateGameObject("GameMaster")->AddComponent<GameMaster>();
    BuildABTest(world);
    // Started here, before the game scene's advertising manager records its first ad event.
    world.CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    world.CreateGameObject("Loading")->AddComponent<Loading>();

    // The loading screen: the game's name over its sky, and a bar that fills while the game scene waits.
    GameObject* canvas = world.CreateGameObject<RectTransform>("LoadingCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    Transform* root = canvas->transform;
    UiLayer(world, "Sky", root, true)->AddComponent<Image>()->sprite = SkySprite();

    auto* logo = UiRect(world, "Logo", root, kLogoAt, kLogoSize)->AddComponent<Image>();
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    auto* words = logo->gameObject->AddComponent<SpriteLocalization>();
    // Each language's picture carries its own line under the name; each is made only when shown.
    words->make = [](bool chinese) { return UiWordArt(LogoWords(chinese), kLogoFont, kWhite, kLogoRim); };
    const bool chinese = ShowsChinese();
    SpriteHandle& shown = chinese ? words->zh_CHS : words->en;
    shown = words->make(chinese);
    logo->sprite = shown;

    for (const Decoration& d : kDecorations)
        Swaying(UiIcon(world, d.object, root, d.at, d.size, d.icon), d.phase);

    Image* fill = Gauge(world, root);
    const Ref<Image> bar(fill);
    tween::Float(
        fill, [bar] { return bar ? bar->fillAmount() : 0.0f; },
        [bar](float v) {
            if (bar) bar->SetFillAmount(v);
        },
        kBarShare, Loading::kWaitSeconds)
        .SetEase(Ease::OutSine);
}

void LetterLoadingLogoAhead() {
    UiWordArtAhead(LogoWords(ShowsChinese()), kLogoFont, kWhite, kLogoRim);
}
}  // namespace content
