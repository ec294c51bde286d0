#pragma once
// What the advertising SDK puts over the game: a full-screen ad card with its countdown, a close control
// (at once for a full-screen ad, at the end for a rewarded one, which can be skipped before that without
// its reward) and the advertised app's download bar; and, apart from it, the express banner with its
// dislike control. It follows the installed AdSdk's screen every frame; its controls are the player's
// actions on the SDK. The scene builds its parts and sets the fields. Its texts are in the device's
// language when the loaded texts have them, in English otherwise. Main loop only. Put on the canvas it
// draws on: that canvas takes the whole screen, and the banner, while it shows, is reported as the band
// "banner" at the bottom of the screen so the game lays itself out above it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Text;

class AdSdkOverlay : public Component {
public:
    Ref<GameObject> cover;
    Ref<Text> countdown;
    Ref<GameObject> closeControl;
    Ref<GameObject> skipControl;
    // Shown with the skip control: skipping gives the reward up.
    Ref<GameObject> skipNote;
    Ref<Text> downloadText;
    Ref<GameObject> banner;
    Ref<Text> bannerText;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The player's actions, for the controls' click handlers.
    static void Close();
    static void ClickBar();
    static void ClickBanner();
    static void DislikeBanner();

    // The countdown's text for `seconds` left of a rewarded or full-screen ad.
    static std::string CountdownText(bool rewarded, double seconds);
    // The download bar's line for the screen's download state.
    static std::string DownloadText(const struct AdScreen& screen);
    static std::string BannerText(int slide);
    // The text of `key` in the loaded language, or `english` when the loaded texts lack it; "{0}" in
    // either takes `argument`.
    static std::string Say(const char* key, const char* english, const std::string& argument = "");
};
