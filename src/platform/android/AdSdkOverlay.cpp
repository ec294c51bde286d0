/*
 * Draws the SDK's state by polling: each frame takes one snapshot of the screen and from it sets
 * which parts show, what their texts say and how much of the bottom edge the banner covers.
 * Nothing is remembered between frames except in the scene objects and the reserved band, so the
 * band has to be given back when the component stops updating. Clicks go the other way, straight
 * to the SDK, and their effect is seen in a later snapshot.
 */
#include "platform/android/AdSdkOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/android/AdSdk.h"
#include "platform/camera/ScreenBands.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {
const char* const kBannerBand = "banner";

// Touches the object only when its state differs, since Update calls this every frame. A part the
// scene left unset is skipped.
void Show(const Ref<GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}
void Write(const Ref<Text>& text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

}  // namespace

// Replaces the first "{0}" only; a text without one is returned as it is, and the argument is then
// dropped.
std::string AdSdkOverlay::Say(const char* key, const char* english, const std::string& argument) {
    std::string text = Localization::Has(key) ? Localization::Get(key) : std::string(english);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, argument);
    return text;
}

std::string AdSdkOverlay::CountdownText(bool rewarded, double seconds) {
    // Rounds up, so 4.2 s reads 5 and zero appears only when the time is over. The tiny
    // subtraction keeps rounding noise from adding a second: 3.0000000001 stays 3 instead of
    // turning into 4.
    const int whole = static_cast<int>(std::ceil(seconds - 1e-9));
    const std::string left = std::to_string(whole);
    if (rewarded)
        return whole > 0 ? Say("adRewardIn", "Reward in {0} s", left)
                         : Say("adRewardEarned", "Reward earned");
    return whole > 0 ? Say("adEndsIn", "Ad ends in {0} s", left) : Say("adTag", "Ad");
}

std::string AdSdkOverlay::DownloadText(const AdScreen& s) {
    const std::string percent = std::to_string(static_cast<int>(std::lround(s.downloadProgress * 100))) + "%";
    switch (s.download) {
        case AdScreen::Download::Active:
            return Say("adDownloading", "Downloading {0} - tap to pause", percent);
        case AdScreen::Download::Paused:
            return Say("adPaused", "Paused at {0} - tap to go on", percent);
        case AdScreen::Download::Failed:
            return Say("adDownloadFailed", "Download failed - tap to retry");
        case AdScreen::Download::Finished:
            return Say("adDownloaded", "Downloaded - installing");
        case AdScreen::Download::Installed:
            return Say("adInstalled", "Installed");
        default:
            return Say("adInstall", "Install the app");
    }
}

std::string AdSdkOverlay::BannerText(int slide) {
    // The slide index may grow without limit from 0: slide 4 gives 4 % 3 + 1, shown as 2/3.
    return Say("adBanner", "Ad  ·  {0}", std::to_string(slide % 3 + 1) + "/3");
}

void AdSdkOverlay::Awake() {
    if (auto* canvas = gameObject->GetComponent<Canvas>()) canvas->fitsBands = false;
}

void AdSdkOverlay::OnDisable() {
    // Update no longer runs while disabled, so without this the game would go on leaving room for
    // a banner nobody draws.
    ScreenBands::Clear(kBannerBand);
}

void AdSdkOverlay::OnDestroy() {
    ScreenBands::Clear(kBannerBand);
}

void AdSdkOverlay::Update() {
    const AdSdk* sdk = AdSdk::Current();
    // With no SDK installed the default screen stands in, which hides the card and the banner and
    // sets the band to 0.
    const AdScreen s = sdk ? sdk->Screen() : AdScreen{};
    const bool rewarded = s.kind == AdScreen::Kind::Rewarded;
    Show(cover, s.showing());
    if (s.showing()) {
        Write(countdown, CountdownText(rewarded, s.remaining()));
        Show(closeControl, s.closable);
        Show(skipControl, rewarded && !s.closable);
        Show(skipNote, rewarded && !s.closable);
        Write(downloadText, DownloadText(s));
    }
    Show(banner, s.banner != 0);
    if (s.banner) Write(bannerText, BannerText(s.bannerSlide));
    // The band reaches up to the banner's top edge as it is drawn on this frame's screen.
    float band = 0;
    // Takes the highest corner, rounded up to a whole unit: corners at 0 and 99.2 give a band of
    // 100. With no banner it stays 0, and setting that releases the space.
    if (s.banner && banner)
        if (const auto* strip = banner->GetComponent<Graphic>())
            for (const glm::vec2 corner : strip->ScreenCorners()) band = std::max(band, std::ceil(corner.y));
    ScreenBands::Set(kBannerBand, ScreenBands::Edge::Bottom, band);
}

void AdSdkOverlay::Close() {
    if (AdSdk* sdk = AdSdk::Current()) sdk->CloseAd();
}

void AdSdkOverlay::ClickBar() {
    if (AdSdk* sdk = AdSdk::Current()) sdk->ClickAdBar();
}

void AdSdkOverlay::ClickBanner() {
    if (AdSdk* sdk = AdSdk::Current()) sdk->ClickBanner();
}

void AdSdkOverlay::DislikeBanner() {
    // 0 is the index of the first dislike reason; the negative choices, cancel and refuse, are not
    // offered here.
    if (AdSdk* sdk = AdSdk::Current()) sdk->DislikeBanner(0);
}
