/*
 * Builds the game's interface in code: one canvas with a window manager, a fixed and a moving
 * layer, then the panels, the coin layer and the save notice on top. BuildInterface creates the
 * window manager first and hands it to the builders, which store what they build in its fields and
 * bind its methods, or those of other managers, to button presses. Objects that the caller needs
 * go back in InterfaceParts. The order of the builder calls matters: some read what an earlier one
 * stored, and a later sibling is drawn over an earlier one. Positions are mostly set by hand from
 * the constants below, so a changed size usually means checking its neighbours.
 */
#include "content/InterfaceContent.h"

#include "content/ButtonNames.h"
#include "content/UiKit.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>

#include "content/FeedbackContent.h"
#include "content/HudLayout.h"
#include "content/SettingsContent.h"
#include "fx/CoinFlight.h"
#include "fx/PanelFit.h"
#include "fx/PanelMotion.h"
#include "level/LevelController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/loop/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/DailyTasks.h"
#include "screens/SaveFailedNotice.h"
#include "screens/SettingScript.h"
#include "screens/StartPanelScript.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "services/NotificationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace content {
namespace {
// Canvas units of the reference screen (1080 × 1920), y up, origin at the centre of the parent.
// The bonus label's holder reaches from above the top edge down to the bottom of the interface row,
// the label in its bottom: at the anchored position (0, 31) that tall screens give it, and that it is
// given here for every screen, the label stands in that row, below the top bar.
constexpr float kBonusTextShift = 31;
// The holder hangs from its top edge and is moved up by kBonusTextShift, so the shift is added to
// the height as well. The two cancel, and the lower edge stays at kHudRowTop + kHudRowHeight below
// the top of the screen.
constexpr float kBonusHolderHeight = kHudRowTop + kHudRowHeight + kBonusTextShift;
constexpr glm::vec2 kRoundButton{140, 140};
constexpr float kEdgeInset = 30;
constexpr float kButtonGap = 20;
constexpr glm::vec2 kWideButton{520, 150};
// Room for the video icon and "+20 seconds" at the buttons' size.
constexpr glm::vec2 kMoreSecondsButton{640, 150};
constexpr glm::vec2 kDialogSize{900, 900};
constexpr glm::vec2 kPauseSize{900, 1500};
constexpr glm::vec2 kSmallDialogSize{900, 640};
// A question's two answers.
constexpr glm::vec2 kChoiceSize{380, 150};
// The answers are centred 220 to either side. At 380 wide, the right one covers 30 to 410, which
// leaves 60 units between the two and 40 to the edge of a card 900 wide.
constexpr float kChoiceX = 220;
// With a height of 150 the answers cover -235 to -85, so they end 85 units above the lower edge of
// the small card, which lies at -320.
constexpr float kChoicesY = -160;
constexpr glm::vec2 kKeyIcon{90, 90};
constexpr glm::vec2 kNoticeSize{960, 130};
// Distance between key centres, not the gap: icons 90 wide leave 5 units between them. It must
// stay at or above the icon's width or the keys overlap.
constexpr float kKeySpacing = 95;
constexpr float kTitleFont = 96;
constexpr float kBodyFont = 60;
constexpr float kButtonFont = 64;
constexpr float kIconFont = 48;
constexpr float kTagFont = 34;
constexpr glm::vec2 kTutorialCaptionSize{960, 130};
constexpr float kTutorialCaptionFont = 76;
constexpr float kTutorialCaptionLift = 180;
constexpr glm::vec4 kEmptyKey{0.2f, 0.15f, 0.3f, 0.45f};
// The loop that places the keys uses i - 1 to centre the row, which holds for three icons only.
// Another count needs that offset changed too.
constexpr int kKeyIcons = 3;
constexpr int kDeveloperCoins = 1000;

using namespace palette;
constexpr glm::vec4 kDialog = kCard;
constexpr glm::vec4 kBarColour = kBar;

Image* RoundedImage(GameObject* go, glm::vec4 colour) {
    return UiRoundedImage(go, colour);
}

Text* Label(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
            float fontSize, const std::string& text, glm::vec4 colour = kInk) {
    return UiLabel(world, name, parent, position, size, fontSize, text, colour);
}

// What a caller may need of a finished button: the button itself and the text on it, so that the
// text can be changed later.
struct Control {
    Button* button;
    Text* caption;
};

// Fixes the caption's colour to white and passes the rest on to UiButton. The action is moved, not
// copied, so it must not be used here after the call.
Control MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& caption, float fontSize,
                   std::function<void()> onClick, const std::string& icon = "") {
    const UiControl c = UiButton(world, name, parent, position, size, colour, caption, fontSize,
                                 std::move(onClick), kWhite, icon);
    return {c.button, c.caption};
}

// Calls `method` on the window manager, if it is still there.
std::function<void()> Call(WindowManager* windows, void (WindowManager::*method)()) {
    return CallOn(windows, method);
}

// A shaded full-screen panel with a rounded card in its middle; returns the card.
GameObject* Dialog(World& world, const std::string& name, Transform* parent, glm::vec2 size,
                   const std::string& title, GameObject** panel) {
    *panel = UiPanel(world, name, parent, false, kShade);
    // The card is a child of the panel, so hiding the panel hides the card and everything that the
    // builders add to it.
    GameObject* card = UiRect(world, "Card", (*panel)->transform, {0, 0}, size);
    RoundedImage(card, kDialog);
    UiPanelMotion(*panel)->body = card->transform;
    // The card is centred in the panel, so its content reaches half its height up and down: 750
    // and -750 for the pause card. Content placed outside the card would not be counted in these
    // bounds.
    auto* fit = (*panel)->AddComponent<PanelFit>();
    fit->contentTop = size.y / 2;
    fit->contentBottom = -size.y / 2;
    // The title's centre lies 110 units under the card's upper edge. On a card 640 high that is y
    // = 210, and the text's box covers 140 to 280, so a card's own content should start below 140.
    Label(world, "Title", card->transform, {0, size.y / 2 - 110}, {size.x - 80, 140}, kTitleFont, title);
    return card;
}

// A question's two answers side by side, each a key of the texts.
struct Choice {
    const char* name;
    // A key for Localization::Get, looked up once when the button is made; it is not the text
    // itself.
    const char* label;
    glm::vec4 colour;
    // Copied into the button, so a Choice may be a temporary that ends with the call.
    std::function<void()> action;
};
// Returns the left button first, then the right one. Callers unpack the pair by position, so
// swapping the two arguments without swapping the names on the left side would hand out the wrong
// button.
std::pair<Button*, Button*> Choices(World& world, Transform* card, float y, const Choice& left,
                                    const Choice& right) {
    auto make = [&](const Choice& c, float x) {
        return MakeButton(world, c.name, card, {x, y}, kChoiceSize, c.colour, Localization::Get(c.label),
                          kButtonFont, c.action)
            .button;
    };
    return {make(left, -kChoiceX), make(right, kChoiceX)};
}

// A strip along the parent's upper edge, `height` units high and hidden until it is activated. The
// anchors span the full width, so a width delta of 0 means exactly as wide as the parent; the
// pivot at the top makes the height grow downward.
GameObject* Bar(World& world, const std::string& name, Transform* parent, float height) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    go->SetActive(false);
    return go;
}

void BuildPausePanel(World& world, Transform* root, WindowManager* windows, InterfaceParts& parts) {
    GameObject* panel = nullptr;
    GameObject* card = Dialog(world, "PausePanel", root, kPauseSize, Localization::Get("paused"), &panel);
    Transform* c = card->transform;
    const SettingsParts settings = BuildSettings(world, c, 450, -400);
    // BuildResetPanel binds its confirm button to this script, so the pause panel has to be built
    // before the reset panel.
    parts.settings = settings.script;
    // The three buttons are 150 high and stand 170 apart, which leaves 20 between them: resume
    // covers 65 to 215, shop -105 to 45 and home -275 to -125, counted from the card's centre.
    parts.resume =
        MakeButton(world, "ResumeButton", c, {0, 140}, kWideButton, kGreen, Localization::Get("resume"),
                   kButtonFont, Call(windows, &WindowManager::ClosePausePanel), "play")
            .button;
    parts.pauseShop =
        MakeButton(world, "ShopButton", c, {0, -30}, kWideButton, kOrange, Localization::Get("shop"),
                   kButtonFont, Call(windows, &WindowManager::ShowShopPanel), "shop")
            .button;
    parts.home =
        MakeButton(world, buttonName::kHome, c, {0, -200}, kWideButton, kBlue, Localization::Get("home"),
                   kButtonFont, CallOn(settings.script, &SettingScript::GoToHomePage), "home")
            .button;
    windows->pausePanel = panel;
}

void BuildExitPanel(World& world, Transform* root, WindowManager* windows, InterfaceParts& parts) {
    GameObject* panel = nullptr;
    GameObject* card =
        Dialog(world, "ExitPanel", root, kSmallDialogSize, Localization::Get("quitQuestion"), &panel);
    const auto [quit, cancel] =
        Choices(world, card->transform, kChoicesY,
                {"QuitButton", "quit", kRed,
                 [] {
                     // The save comes before the quit request, so that progress is written while
                     // the game's state still exists.
                     GameMaster::SaveIfPresent();
                     Application::Quit();
                 }},
                {"CancelButton", "cancel", kGreen, Call(windows, &WindowManager::CloseExitPanel)});
    parts.quit = quit;
    parts.cancel = cancel;
    windows->exitPanel = panel;
}

// Needs parts.settings, which BuildPausePanel fills in; the confirm button's action is bound to
// that pointer at this point, not looked up at the press.
void BuildResetPanel(World& world, Transform* root, WindowManager* windows, InterfaceParts& parts) {
    GameObject* panel = nullptr;
    GameObject* card =
        Dialog(world, "ResetPanel", root, kSmallDialogSize, Localization::Get("resetQuestion"), &panel);
    const auto [reset, cancel] =
        Choices(world, card->transform, kChoicesY,
                {"ResetButton", "reset", kRed, CallOn(parts.settings, &SettingScript::ConfirmReset)},
                {"CancelButton", "cancel", kGreen, Call(windows, &WindowManager::CloseResetPanel)});
    parts.confirmReset = reset;
    parts.cancelReset = cancel;
    windows->resetPanel = panel;
}

void BuildRatePanel(World& world, Transform* root, WindowManager* windows) {
    GameObject* panel = nullptr;
    GameObject* card =
        Dialog(world, "RatePanel", root, kSmallDialogSize, Localization::Get("rateTitle"), &panel);
    Label(world, "Text", card->transform, {0, 40}, {800, 120}, kBodyFont, Localization::Get("rateText"));
    // The action runs long after this function has returned, so it holds a Ref and tests it at the
    // press. The rating is stored even when the window manager is gone; only the closing is
    // skipped.
    Ref<WindowManager> ref(windows);
    // These two buttons are placed by hand and not through Choices: same size and same x, but 20
    // units lower. Changes to kChoiceSize, kChoiceX or kChoicesY do not reach them.
    MakeButton(world, "RateButton", card->transform, {-220, -180}, {380, 150}, kGreen,
               Localization::Get("rateNow"), kButtonFont, [ref] {
                   // Rated once is enough: the request is not made again.
                   GameMaster::rate = true;
                   // Called after the flag is set, so that the save is made from the new value.
                   GameMaster::SaveIfPresent();
                   if (ref) ref->CloseRatePanel();
               });
    MakeButton(world, buttonName::kLater, card->transform, {220, -180}, {380, 150}, kGrey,
               Localization::Get("later"), kButtonFont, Call(windows, &WindowManager::CloseRatePanel));
    windows->ratePanel = panel;
}

void BuildStorePanel(World& world, Transform* root, WindowManager* windows) {
    GameObject* panel = nullptr;
    GameObject* card = Dialog(world, "StorePanel", root, kDialogSize, Localization::Get("store"), &panel);
    Label(world, "Text", card->transform, {0, 60}, {800, 200}, kBodyFont, Localization::Get("storeText"));
    MakeButton(world, buttonName::kClose, card->transform, {0, -300}, kWideButton, kGrey,
               Localization::Get("close"), kButtonFont, Call(windows, &WindowManager::CloseStorePanel),
               "close");
    windows->storePanel = panel;
}

void BuildNotifPanel(World& world, Transform* root, WindowManager* windows) {
    GameObject* panel = nullptr;
    GameObject* card =
        Dialog(world, "NotifPanel", root, kSmallDialogSize, Localization::Get("notifTitle"), &panel);
    Label(world, "Question", card->transform, {0, 40}, {800, 200}, kBodyFont,
          Localization::Get("notifQuestion"));
    // The returned buttons are dropped, as nothing outside this panel needs them. The allow answer
    // reads the manager's instance at the press, so the manager may be created after the
    // interface.
    Choices(world, card->transform, kChoicesY,
            {"AllowButton", "allow", kGreen,
             [] { IfPresent(NotificationManager::_Instance, &NotificationManager::Accept); }},
            {buttonName::kNotNow, "notNow", kGrey, Call(windows, &WindowManager::CloseNotifPanel)});
    windows->notifPanel = panel;
}

void BuildFailedPanel(World& world, Transform* root, WindowManager* windows, InterfaceParts& parts) {
    GameObject* panel = nullptr;
    GameObject* card =
        Dialog(world, "LevelFailedPanel", root, kSmallDialogSize, Localization::Get("timeUp"), &panel);
    Control more = MakeButton(
        world, "MoreSecondsButton", card->transform, {0, -20}, kMoreSecondsButton, kGreen,
        Localization::Format("moreSec", ""), kButtonFont,
        [] { IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "resume"); },
        "video");
    parts.moreSeconds = more.button;
    // The window manager keeps the caption, so the button's text can be rewritten without
    // searching the panel for it.
    windows->failedButtonTxt = more.caption;
    // Smaller than the offer above it: this button covers -260 to -140 and the offer -95 to 55, so
    // 45 units lie between them and 60 remain to the card's lower edge.
    MakeButton(world, buttonName::kNoThanks, card->transform, {0, -200}, {380, 120}, kGrey,
               Localization::Get("noThanks"), kBodyFont,
               [] { IfPresent(GameController::_Instance, &GameController::ShowMainGame, true); });
    windows->levelFailedPanel = panel;
}

// Built straight on the shaded panel, with no card and no PanelFit, so positions count from the
// panel's centre. The captions of the four cheats are plain text and do not pass through the
// translations.
void BuildCheatPanel(World& world, Transform* root, WindowManager* windows) {
    GameObject* panel = UiPanel(world, "CheatPanel", root, false, kShade);
    Transform* p = panel->transform;
    Label(world, "Title", p, {0, 700}, {900, 140}, kTitleFont, Localization::Get("developer"), kWhite);
    const glm::vec2 size{460, 140};
    MakeButton(world, "KeysButton", p, {-250, 400}, size, kPurple, "3 keys", kButtonFont,
               [] { IfPresent(GameController::_Instance, &GameController::KeyCheat); });
    // Caption and action both use kDeveloperCoins, so the button reads +1000 and asks for 1000;
    // change the constant and they stay equal.
    MakeButton(world, "CoinsButton", p, {250, 400}, size, kOrange, "+" + std::to_string(kDeveloperCoins),
               kButtonFont,
               [] { IfPresent(GameController::_Instance, &GameController::AddMoney, kDeveloperCoins); });
    MakeButton(world, "JuiceButton", p, {-250, 200}, size, kRed, "Juice level", kButtonFont,
               [] { IfPresent(LevelController::_Instance, &LevelController::StartJuice); });
    MakeButton(world, "FillBoxButton", p, {250, 200}, size, kBlue, "Fill a box", kButtonFont, [] {
        // Outside a running level the press does nothing, because the box is completed only when
        // isGameStarted is set.
        IfPresent(LevelController::_Instance, [](LevelController& lc) {
            if (lc.isGameStarted) lc.CompleteRandomBox();
        });
    });
    MakeButton(world, buttonName::kClose, p, {0, -600}, kWideButton, kGrey, Localization::Get("close"),
               kButtonFont, Call(windows, &WindowManager::SwitchToCheat));
    windows->cheatPanel = panel;
}

// Ties an object to one point of its parent: {0, 0} is the lower left corner, {1, 1} the upper
// right. Both anchors are the same point, so the object does not stretch with the parent. The
// offset replaces the position given at creation.
void PinTo(GameObject* go, glm::vec2 anchor, glm::vec2 offset) {
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(offset);
}

void BuildTopBar(World& world, Transform* staticRoot, WindowManager* windows, InterfaceParts& parts) {
    GameObject* top = Bar(world, "TopBarInGame", staticRoot, kTopBarHeight);
    // A plain band: its buttons carry the shapes.
    auto* band = top->AddComponent<Image>();
    band->color = kBarColour;
    // The band lets the pointer through, so between the buttons a tap reaches what lies behind the
    // bar.
    band->raycastTarget = false;
    windows->topBarInGame = top;
    Transform* t = top->transform;

    // Round buttons with an icon each; the words are for the daily and shop buttons' small labels.
    Control pause = MakeButton(world, buttonName::kPause, t, {-450, 0}, kRoundButton, kBlue, "", kButtonFont,
                               Call(windows, &WindowManager::ShowPausePanel), "pause");
    Control daily = MakeButton(world, "DailyBtn", t, {-290, 0}, kRoundButton, kPurple, "", kIconFont,
                               Call(windows, &WindowManager::ShowDailyPanel), "daily");
    Control shop = MakeButton(world, "ShopBtn", t, {440, 0}, kRoundButton, kOrange, "", kIconFont,
                              Call(windows, &WindowManager::ShowShopPanel), "shop");
    // Each tag is centred 65 units under its button's centre and is 38 high, so it covers -84 to
    // -46 and hangs 14 units over the button's lower edge at -70.
    for (const auto& [control, word] :
         {std::pair{daily, Localization::Get("daily")}, std::pair{shop, Localization::Get("shop")}}) {
        // Under the icon and inside the bar: the words shrink to this band rather than reach the icon.
        Text* tag = Label(world, "Tag", control.button->transform, {0, -kRoundButton.y / 2 + 5},
                          {kRoundButton.x + 40, 38}, kTagFont, word, kWhite);
        UiStandOut(tag, 3);
    }
    // The badge sits on the button's upper right corner: 44 wide around 55, it covers 33 to 77 and
    // so reaches 7 units past the button's edge at 70.
    GameObject* badge = UiRect(world, "Notif", daily.button->transform, {55, 55}, {44, 44});
    // Without this, a tap on the badge would be caught by the badge's image and not by the daily
    // button under it.
    RoundedImage(badge, kRed)->raycastTarget = false;
    badge->SetActive(false);
    parts.dailyBadge = badge;
    parts.pause = pause.button;
    parts.daily = daily.button;
    parts.shop = shop.button;
    windows->pauseBtn = pause.button->gameObject;
    windows->dailyBtn = daily.button->gameObject;
    windows->shopBtn = shop.button->gameObject;
    // Reads the fields filled just above, so it has to follow them. The buttons start hidden one
    // by one, apart from the bar itself, so each can be shown without the others.
    for (GameObject* go : {windows->pauseBtn.get(), windows->dailyBtn.get(), windows->shopBtn.get()})
        go->SetActive(false);
    // Held to the bar's ends, so a narrower canvas (tall screens) keeps them on screen.
    PinTo(pause.button->gameObject, {0, 0.5f}, {kEdgeInset + kRoundButton.x / 2, 0});
    // Offsets count to the button's centre. Pause stands at 30 + 70 = 100 and ends at 170; daily
    // stands at 30 + 210 + 20 = 260 and begins at 190, one gap further on.
    PinTo(daily.button->gameObject, {0, 0.5f}, {kEdgeInset + kRoundButton.x * 1.5f + kButtonGap, 0});
    PinTo(shop.button->gameObject, {1, 0.5f}, {-kEdgeInset - kRoundButton.x / 2, 0});

    GameObject* keys = UiRect(world, "KeysHolder", t, {200, 0}, {kKeySpacing * kKeyIcons, kKeyIcon.y});
    auto* holder = keys->AddComponent<InGameKeyHolder>();
    for (int i = 0; i < kKeyIcons; ++i) {
        // A dim empty slot under each key, so the row tells how many keys the chest needs.
        UiIcon(world, "Slot" + std::to_string(i), keys->transform,
               {(static_cast<float>(i) - 1) * kKeySpacing, 0}, kKeyIcon.x, "key")
            ->color = kEmptyKey;
        // Made after its slot and at the same place, so a shown key covers the empty slot.
        Image* image = UiIcon(world, "Key" + std::to_string(i), keys->transform,
                              {(static_cast<float>(i) - 1) * kKeySpacing, 0}, kKeyIcon.x, "key");
        image->gameObject->SetActive(false);
        // Added from left to right, so the index in the holder equals the key's place in the row.
        holder->keys.emplace_back(image->gameObject);
    }
    keys->SetActive(false);
    // The row is 285 wide and its centre lies 30 + 140 + 20 + 142.5 = 332.5 units from the bar's
    // right end. Its right edge is thus at 190, one gap before the shop button, which begins at
    // 170.
    PinTo(keys, {1, 0.5f}, {-kEdgeInset - kRoundButton.x - kButtonGap - kKeySpacing * kKeyIcons / 2, 0});
    parts.keys = holder;
    windows->keysHolder = keys;
}
// The money chip that coins paid fly to, with the coins. It stands at the right of the interface row
// under the top bar, where the level's progress bar shows only once a batch is done, so at a level's
// start, when the payout flies, nothing else is there. Under a panel that dims the top bar (the chest,
// the daily tasks) it stands on the bar, over its keys, clear of the panel's title; the window manager
// stacks it over the panels.
constexpr glm::vec2 kMoneyChipSize{380, 110};
constexpr float kMoneyChipFont = 60;
constexpr float kFlyingCoinSize = 90;
constexpr int kFlyingCoins = 8;
// Must run after BuildTopBar, because it places a marker inside windows->topBarInGame.
void BuildCoinFlight(World& world, Transform* root, WindowManager* windows) {
    GameObject* layer = UiLayer(world, "CoinFlight", root, true);
    auto* flight = layer->AddComponent<CoinFlight>();
    const UiMoneyParts money =
        UiMoney(world, "MoneyChip", layer->transform, {}, kMoneyChipSize, kMoneyChipFont);
    PinTo(money.chip, {1, 1}, {-kHudInset - kMoneyChipSize.x / 2, -kHudRowMiddle});
    money.text->text = GameMaster::GetDollarSign() + "0";
    money.chip->SetActive(false);
    flight->chip = money.chip;
    flight->counter = money.text;
    // Found by name: the coins' target depends on UiMoney giving the chip a direct child called
    // "Coin", so a rename there has to be repeated here.
    flight->target = static_cast<RectTransform*>(money.chip->transform->Find("Coin"));
    // An object without a picture that marks where the chip goes on the bar. Being a child of the
    // bar, it moves with it. Its centre lies 30 + 140 + 20 + 190 = 380 from the right end, so its
    // right edge is at 190, like that of the key row.
    GameObject* spot = UiRect(world, "MoneySpot", windows->topBarInGame->transform, {}, kMoneyChipSize);
    PinTo(spot, {1, 0.5f}, {-kEdgeInset - kRoundButton.x - kButtonGap - kMoneyChipSize.x / 2, 0});
    flight->barSpot = spot->transform;
    // The coins are made once, hidden, and handed to the flight as a fixed set of eight; that
    // number is all it gets to work with.
    for (int i = 0; i < kFlyingCoins; ++i) {
        Image* coin =
            UiIcon(world, "FlyingCoin" + std::to_string(i), layer->transform, {}, kFlyingCoinSize, "coin");
        coin->gameObject->SetActive(false);
        flight->coins.emplace_back(static_cast<RectTransform*>(coin->transform));
    }
    // A tap where the chip or a coin is reaches what lies under it.
    for (Graphic* g : layer->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    windows->coinFlight = layer;
}

// Last in the canvas, so it stands over every panel; it never takes the pointer.
void BuildSaveFailedNotice(World& world, Transform* root) {
    GameObject* holder = UiLayer(world, "SaveFailedNotice", root, true);
    // The script sits on the holder and not on the panel, so showing or hiding the panel leaves
    // the script's own object as it is.
    auto* notice = holder->AddComponent<SaveFailedNotice>();
    GameObject* panel = UiRect(world, "Panel", holder->transform, {0, 0}, kNoticeSize, false);
    // The panel's centre lies one notice height, 130 units, below the top bar, so 65 units stay
    // free between the bar and the notice.
    PinTo(panel, {0.5f, 1}, {0, -kTopBarHeight - kNoticeSize.y});
    RoundedImage(panel, kRed)->raycastTarget = false;
    UiCaption(world, panel->transform, kBodyFont, Localization::Get("saveFailed"), kWhite);
    notice->panel = panel;
}
}  // namespace

// Builds the whole interface once and returns the parts that others need. `mainCamera` must not be
// null, as its Camera is read at once.
InterfaceParts BuildInterface(World& world, GameObject* mainCamera) {
    InterfaceParts parts;
    GameObject* canvas = world.CreateGameObject<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>()->worldCamera = mainCamera->GetComponent<Camera>();
    canvas->AddComponent<CanvasScaler>();
    // Added before any builder runs, since each panel is stored in one of its fields and the
    // buttons bind to its methods.
    auto* windows = canvas->AddComponent<WindowManager>();
    parts.canvas = canvas;
    parts.windows = windows;
    Transform* root = canvas->transform;

    // The fixed layer holds the bars, the moving layer the texts and effects that come and go; the
    // developer panel hides both.
    GameObject* staticPanel = UiLayer(world, "StaticPanel", root, true);
    GameObject* dynamicPanel = UiLayer(world, "DynamicPanel", root, true);
    windows->staticPanel = staticPanel;
    windows->dynamicPanel = dynamicPanel;
    parts.dynamicLayer = dynamicPanel;
    BuildTopBar(world, staticPanel->transform, windows, parts);
    windows->cheatBarInGame = Bar(world, "CheatBarInGame", staticPanel->transform, kTopBarHeight);
    GameObject* bonus = Bar(world, "BonusTextInGame", staticPanel->transform, kBonusHolderHeight);
    // Moves the holder up past the screen's upper edge by the amount that was added to its height,
    // so only its hidden top part leaves the screen.
    static_cast<RectTransform*>(bonus->transform)->SetAnchoredPosition({0, kBonusTextShift});
    windows->bonusTextInGame = bonus;
    Text* bonusLabel = Label(world, "Text", bonus->transform, {}, kBonusLabelSize, kBodyFont,
                             Localization::Get("bonusLevel"), kWhite);
    // Pinned to the holder's lower left corner: half the row's height up puts the label in the
    // middle of the row, and the x offset starts it one gap to the right of the gift gauge.
    PinTo(bonusLabel->gameObject, {0, 0},
          {kHudInset + kGiftGaugeSize.x + kHudGap + kBonusLabelSize.x / 2, kHudRowHeight / 2});

    // Over the middle of the play area, between the boxes and where the pour lands.
    Text* drag = Label(world, "TutorialCaption", staticPanel->transform, {}, kTutorialCaptionSize,
                       kTutorialCaptionFont, Localization::Get("dragIntoBox"), kWhite);
    UiStandOut(drag, 6);
    PinTo(drag->gameObject, {0.5f, 0.5f}, {0, kTutorialCaptionLift});
    drag->gameObject->SetActive(false);
    parts.tutorialCaption = drag->gameObject;

    // The start, level-complete and chest panels, the progress bar and the shop's content come from their
    // own builders.
    windows->shopPanel = UiPanel(world, "ShopPanel", root, false, kShade);
    windows->dailyPanel = UiPanel(world, "DailyPanel", root, false, kShade);

    // The order here is also the stacking order, with later panels over earlier ones. Two calls
    // depend on an earlier one: the reset panel needs the settings script from the pause panel,
    // and the coin flight needs the top bar.
    BuildPausePanel(world, root, windows, parts);
    BuildFailedPanel(world, root, windows, parts);
    BuildStorePanel(world, root, windows);
    BuildRatePanel(world, root, windows);
    BuildNotifPanel(world, root, windows);
    BuildExitPanel(world, root, windows, parts);
    BuildResetPanel(world, root, windows, parts);
    BuildCheatPanel(world, root, windows);
    BuildCoinFlight(world, root, windows);
    BuildSaveFailedNotice(world, root);
    return parts;
}

}  // namespace content
