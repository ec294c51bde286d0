/*
 * Builds two separate pieces of interface: the settings block inside a given card, and the in-game
 * notification banner on a canvas of its own. BuildSettings makes the toggle rows, the reset
 * button and a hidden developer row, stores the parts that change in SettingScript, and routes
 * clicks back to that script. The row icons take another path: they read the GameMaster flags
 * directly through StateLook. BuildNotifications creates the manager and the banner component,
 * then gives the banner its card and texts.
 */
#include "content/SettingsContent.h"

#include "content/IconSet.h"
#include "content/UiKit.h"
#include "fx/StateLook.h"

#include <glm/vec4.hpp>
#include <string>

#include "platform/android/LocalNotificationsBanner.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/SettingScript.h"
#include "services/NotificationManager.h"
#include "state/GameMaster.h"

namespace content {
namespace {
// Canvas units of the reference screen (1080 × 1920), y up, origin at the parent's centre.
constexpr float kRowGap = 140;
// Rows stand 140 apart and are 130 high, which leaves 10 units between neighbours, so their click
// areas do not overlap.
constexpr glm::vec2 kRowSize{720, 130};
// The switch artwork: the knob rests at ±SettingScript::kKnobTravel; drawn larger so a finger finds it.
constexpr glm::vec2 kSwitchSize{124, 64};
constexpr glm::vec2 kKnobSize{54, 54};
// Scaling turns the 124 × 64 artwork into about 198 × 102, which still fits the row's height of
// 130.
constexpr float kSwitchScale = 1.6f;
constexpr glm::vec2 kResetSize{520, 170};
constexpr glm::vec2 kDeveloperSize{330, 120};
constexpr float kLabelFont = 62;
constexpr float kIconSize = 96;
constexpr float kResetFont = 60;
constexpr float kDeveloperFont = 48;
constexpr int kBannerOrder = 1000;
constexpr glm::vec2 kBannerSize{1000, 230};
constexpr float kBannerInset = 40;

using namespace palette;

// Carries the parts of a finished row back to BuildSettings, which copies them into the script; it
// owns none of them.
struct Switch {
    Button* button;
    Image* background;
    RectTransform* knob;
};

// A labelled row whose whole width toggles the switch at its right end; its icon shows the setting on or off.
Switch MakeSwitch(World& world, const std::string& name, Transform* parent, float y, const std::string& label,
                  const std::string& icon, bool* setting) {
    GameObject* row = UiRect(world, name, parent, {0, y}, kRowSize);
    // Clear but hit: the row is the button.
    row->AddComponent<Image>()->color = glm::vec4(1, 1, 1, 0.001f);
    auto* button = row->AddComponent<Button>();
    Image* mark =
        UiIcon(world, "Icon", row->transform, {-kRowSize.x / 2 + kIconSize / 2, 0}, kIconSize, icon + "On");
    // The icon follows the setting itself, not the click. The raw `setting` pointer is kept by the
    // lambda, so it must outlive the row; the callers pass static GameMaster members. Both sprites
    // are fetched up front, and the Ref makes a late call harmless once the image is gone.
    auto* look = mark->gameObject->AddComponent<StateLook>();
    look->state = [setting] { return *setting; };
    look->apply = [image = Ref<Image>(mark), on = IconSprite(icon + "On", kIconSize),
                   off = IconSprite(icon + "Off", kIconSize)](bool isOn) {
        if (image) image->sprite = isOn ? on : off;
    };
    // The label fits between icon and switch: its centre is -62.4 and its width 344.8, so it spans
    // -234.8 to 110. The icon ends at -264 and the scaled switch begins near 121. A change to the
    // icon size, switch scale or row width has to keep these gaps.
    Text* text = UiLabel(world, "Label", row->transform, {-120 + kIconSize * 0.6f, 0},
                         {460 - kIconSize * 1.2f, kRowSize.y}, kLabelFont, label, kInk);
    text->alignment = TextAnchor::MiddleLeft;

    GameObject* holder = UiRect(world, "Switch", row->transform, {kRowSize.x / 2 - 140, 0}, kSwitchSize);
    holder->transform->SetLocalScale({kSwitchScale, kSwitchScale, 1});
    Image* background = UiRoundedImage(holder, kInk);
    background->raycastTarget = false;
    // The knob starts at the positive end whatever the setting holds; the script gets knob and
    // background so it can change them.
    GameObject* knob = UiRect(world, "Knob", holder->transform, {SettingScript::kKnobTravel, 0}, kKnobSize);
    UiRoundedImage(knob, kWhite)->raycastTarget = false;
    return {button, background, static_cast<RectTransform*>(knob->transform)};
}

template <class F>
void OnClick(Button* button, SettingScript* script, F method) {
    button->onClick.AddListener(CallOn(script, method));
}
}  // namespace

// `top` is the height of the first row's centre and `bottom` that of the reset button's, both in
// the block's own coordinates; the caller must leave room between them for the second row.
SettingsParts BuildSettings(World& world, Transform* card, float top, float bottom) {
    SettingsParts parts;
    GameObject* block = UiLayer(world, "Settings", card, true);
    auto* script = block->AddComponent<SettingScript>();
    parts.script = script;
    Transform* b = block->transform;

    const Switch vibration = MakeSwitch(world, "VibrationToggle", b, top, Localization::Get("vibration"),
                                        "vibration", &GameMaster::vibration);
    script->toggleBG = vibration.background;
    script->toggleRect = vibration.knob;
    parts.vibration = vibration.button;
    // Holding a Ref instead of the raw pointer turns a click after the script's end into a no-op.
    vibration.button->onClick.AddListener([ref = Ref<SettingScript>(script)] {
        if (ref) ref->SetVibrate(true);
    });
    const Switch sound = MakeSwitch(world, "SoundToggle", b, top - kRowGap, Localization::Get("sound"),
                                    "sound", &GameMaster::sfx);
    script->sfxToggleBG = sound.background;
    script->sfxToggleRect = sound.knob;
    parts.sound = sound.button;
    sound.button->onClick.AddListener([ref = Ref<SettingScript>(script)] {
        if (ref) ref->SetSFX(true);
    });

    // The caption is created empty and handed to the script through resetTxt, so its words are not
    // set here.
    const UiControl reset = UiButton(world, "ResetButton", b, {0, bottom}, kResetSize, kRed, "", kResetFont,
                                     CallOn(script, &SettingScript::Reset));
    script->resetTxt = reset.caption;
    parts.reset = reset.button;

    // The row is 2 × 330 + 40 = 700 wide. Its buttons are centred at ±185, so each runs from 20 to
    // 350 on its side and a gap of 40 stays in the middle. With its centre 190 below the reset
    // button's, the row starts 45 units under that button.
    GameObject* cheat =
        UiRect(world, "Cheat", b, {0, bottom - 190}, {2 * kDeveloperSize.x + 40, kDeveloperSize.y});
    script->cheat = cheat;
    parts.money = UiButton(world, "MoneyButton", cheat->transform, {-(kDeveloperSize.x / 2 + 20), 0},
                           kDeveloperSize, kOrange, "+" + std::to_string(SettingScript::kDeveloperMoney),
                           kDeveloperFont, CallOn(script, &SettingScript::Money))
                      .button;
    parts.keys =
        UiButton(world, "KeysButton", cheat->transform, {kDeveloperSize.x / 2 + 20, 0}, kDeveloperSize,
                 kPurple, "3 keys", kDeveloperFont, CallOn(script, &SettingScript::AllKeys))
            .button;
    // Hidden from the start; the script keeps the pointer with which the row can be shown.
    cheat->SetActive(false);
    return parts;
}

// A null camera is accepted here and leaves the canvas without a world camera.
NotificationParts BuildNotifications(World& world, GameObject* mainCamera) {
    NotificationParts parts;
    parts.manager = world.CreateGameObject("NotificationManager")->AddComponent<NotificationManager>();

    GameObject* canvasObject = world.CreateGameObject<RectTransform>("NotificationCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->worldCamera = mainCamera ? mainCamera->GetComponent<Camera>() : nullptr;
    canvas->sortingOrder = kBannerOrder;
    canvasObject->AddComponent<CanvasScaler>();
    // The component sits on the canvas object, not on the card, so switching the card off does not
    // switch off the component that controls it.
    auto* banner = canvasObject->AddComponent<LocalNotificationsBanner>();
    parts.banner = banner;

    // The centre offset is -230 / 2 - 40 = -155, half the card's height plus the inset, meant to
    // be counted from the top-middle anchor set below.
    GameObject* card = UiRect(world, "Banner", canvasObject->transform,
                              {0, -kBannerSize.y / 2 - kBannerInset}, kBannerSize, false);
    auto* rect = static_cast<RectTransform*>(card->transform);
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    UiRoundedImage(card, kBanner)->raycastTarget = false;
    // Title and text are 80 high at ±45, which leaves 10 units between them, and both are 80
    // narrower than the card for a margin of 40 on each side.
    Text* title = UiLabel(world, "Title", card->transform, {0, 45}, {kBannerSize.x - 80, 80}, 52, "", kWhite);
    title->alignment = TextAnchor::MiddleLeft;
    Text* text = UiLabel(world, "Text", card->transform, {0, -45}, {kBannerSize.x - 80, 80}, 44, "", kWhite);
    text->alignment = TextAnchor::MiddleLeft;
    banner->banner = card;
    banner->title = title;
    banner->text = text;
    return parts;
}

}  // namespace content
