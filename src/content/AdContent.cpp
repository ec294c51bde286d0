#include "content/AdContent.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/ButtonNames.h"
#include "content/UiKit.h"
#include "fx/PanelFit.h"
#include "platform/android/AdSdkOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdvertisementManager.h"

namespace content {
namespace {
// Above every panel of the game: an ad covers the whole game, the banner its bottom edge.
constexpr int kOverlayOrder = 100;
constexpr glm::vec4 kCover{0.05f, 0.05f, 0.08f, 0.96f};
constexpr glm::vec4 kCard{0.97f, 0.97f, 0.99f, 1};
constexpr glm::vec4 kPicture{0.35f, 0.6f, 0.95f, 1};
constexpr glm::vec4 kInk{0.15f, 0.15f, 0.2f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kBar{0.2f, 0.72f, 0.4f, 1};
constexpr glm::vec4 kControl{0.25f, 0.25f, 0.3f, 0.9f};
constexpr glm::vec4 kBannerColour{0.98f, 0.85f, 0.3f, 1};
// 320 × 50 at the reference width of 1080.
constexpr float kBannerHeight = 169;

// Builds a coloured rectangle with an image, a button and a caption as its child, and returns the
// button. A caller that has to change the caption later passes captionOut and receives the text
// object; with the default null it is not handed out.
Button* Control(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
                glm::vec4 colour, const std::string& caption, float fontSize, glm::vec4 ink,
                std::function<void()> onClick, Text** captionOut = nullptr) {
    GameObject* go = UiRect(world, name, parent, position, size);
    go->AddComponent<Image>()->color = colour;
    auto* button = go->AddComponent<Button>();
    Text* text = UiCaption(world, go->transform, fontSize, caption, ink);
    if (captionOut) *captionOut = text;
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// The card's download bar sits high on the card, clear of the band near the bottom where the game's own
// buttons (Collect, the tripled payout, Claim, the key offer) were a moment before: a fast second tap
// on one of them must not start the advertised download.
constexpr glm::vec2 kCardPosition{0, 150};
constexpr glm::vec2 kCardSize{900, 1000};
constexpr glm::vec2 kBarPosition{0, 350};
constexpr glm::vec2 kBarSize{760, 160};
// The row of the countdown, skip and close controls above the card, and the note under it.
constexpr float kRowY = 820;
constexpr glm::vec2 kCountdownSize{700, 110};
constexpr float kNoteY = 720;

void BuildCover(World& world, Transform* root, AdParts& parts) {
    AdSdkOverlay* overlay = parts.overlay;
    GameObject* cover = UiLayer(world, "AdCover", root, false, kCover);
    overlay->cover = cover;
    Transform* c = cover->transform;
    // On a screen less tall than 9:16 (a tablet, 3:4) the row and the card move down, and shrink if
    // they must, to stay whole on it; the cover still dims all of it. Nothing of the game is clear of
    // an ad: the card keeps clear of no bar.
    auto* fit = cover->AddComponent<PanelFit>();
    fit->contentTop = kRowY + kCountdownSize.y / 2;
    fit->contentBottom = kCardPosition.y - kCardSize.y / 2;
    overlay->countdown = UiLabel(world, "AdCountdown", c, {0, kRowY}, kCountdownSize, 56, "", kWhite);
    parts.skip = Control(world, "AdSkipButton", c, {-400, kRowY}, {220, 110}, kControl,
                         AdSdkOverlay::Say("adSkip", "Skip"), 48, kWhite, &AdSdkOverlay::Close);
    overlay->skipControl = parts.skip->gameObject;
    Text* note =
        UiLabel(world, "AdSkipNote", c, {0, kNoteY}, {1000, 80}, 40,
                AdSdkOverlay::Say("adSkipForfeits", "Skip before the end and the reward is lost"), kWhite);
    overlay->skipNote = note->gameObject;
    parts.close = Control(world, buttonName::kAdClose, c, {390, kRowY}, {240, 110}, kControl,
                          AdSdkOverlay::Say("adClose", "Close  x"), 48, kWhite, &AdSdkOverlay::Close);
    overlay->closeControl = parts.close->gameObject;

    GameObject* card = UiRect(world, "AdCard", c, kCardPosition, kCardSize);
    card->AddComponent<Image>()->color = kCard;
    Transform* k = card->transform;
    GameObject* picture = UiRect(world, "AdPicture", k, {0, -20}, {760, 560});
    auto* image = picture->AddComponent<Image>();
    image->color = kPicture;
    image->raycastTarget = false;
    UiCaption(world, picture->transform, 260, AdSdkOverlay::Say("adTag", "Ad"), kWhite);
    UiLabel(world, "AdLine", k, {0, -390}, {800, 100}, 54, AdSdkOverlay::Say("adLine", "A sponsored message"),
            kInk);
    Text* bar = nullptr;
    parts.bar = Control(world, "AdBarButton", k, kBarPosition, kBarSize, kBar, "", 50, kWhite,
                        &AdSdkOverlay::ClickBar, &bar);
    overlay->downloadText = bar;
}

void BuildBanner(World& world, Transform* root, AdParts& parts) {
    GameObject* strip = world.CreateGameObject<RectTransform>("AdBanner", root);
    auto* rect = static_cast<RectTransform*>(strip->transform);
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, kBannerHeight});
    strip->AddComponent<Image>()->color = kBannerColour;
    parts.banner = strip->AddComponent<Button>();
    parts.banner->onClick.AddListener(&AdSdkOverlay::ClickBanner);
    parts.overlay->banner = strip;
    parts.overlay->bannerText = UiCaption(world, strip->transform, 60, "", kInk);
    parts.dislike = Control(world, buttonName::kAdBannerDislike, strip->transform, {480, 0}, {110, 110},
                            kControl, "x", 56, kWhite, &AdSdkOverlay::DislikeBanner);
    strip->SetActive(false);
}

// The rewarded offers' answer when no ad can show; it lets taps through to the game.
void BuildToast(World& world, Transform* root, AdParts& parts) {
    GameObject* toast = UiRect(world, "NoVideoToast", root, {0, 300}, {760, 120});
    auto* back = toast->AddComponent<Image>();
    back->color = kControl;
    back->raycastTarget = false;
    Text* text =
        UiCaption(world, toast->transform, 50, AdSdkOverlay::Say("noVideo", "No video right now"), kWhite);
    text->raycastTarget = false;
    parts.manager->noVideoToast = toast;
    parts.manager->noVideoText = text;
    toast->SetActive(false);
}
}  // namespace

AdParts BuildAds(World& world, const std::vector<Button*>& rewardedButtons) {
    AdParts parts;
    GameObject* managerObject = world.CreateGameObject("AdvertisementManager");
    parts.manager = managerObject->AddComponent<AdvertisementManager>();
    for (Button* button : rewardedButtons)
        if (button) parts.manager->buttons.emplace_back(button);

    GameObject* canvasObject = world.CreateGameObject<RectTransform>("AdCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlayOrder;
    canvasObject->AddComponent<CanvasScaler>();
    parts.overlay = canvasObject->AddComponent<AdSdkOverlay>();
    // Drawn in this order: an ad covers the banner too.
    BuildBanner(world, canvasObject->transform, parts);
    BuildToast(world, canvasObject->transform, parts);
    BuildCover(world, canvasObject->transform, parts);
    return parts;
}

}  // namespace content
