#include "content/PanelsContent.h"

#include "content/HudLayout.h"
#include "content/IconSet.h"
#include "content/UiKit.h"

#include <functional>
#include <glm/vec3.hpp>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <utility>

#include "fx/ChestLid.h"
#include "fx/HeartBit.h"
#include "fx/PanelFit.h"
#include "fx/PopObject.h"
#include "fx/RotateScript.h"
#include "fx/Rotator.h"
#include "fx/SinRotate.h"
#include "fx/StateLook.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/IconCaption.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "screens/CompletePanel.h"
#include "screens/GiftProgress.h"
#include "screens/LevelProgressBar.h"
#include "screens/RateRequest.h"
#include "screens/StartPanelScript.h"
#include "screens/TimerScript.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"
#include "state/StandScript.h"

namespace content {
namespace {
using namespace palette;
// Layout in canvas units of the reference screen (1080 × 1920), y up, origin at the centre.
constexpr glm::vec2 kButtonSize{420, 140};
// Half the reference canvas's height: what is authored from its centre and held to its top edge.
constexpr float kReferenceHalfHeight = 960;
// Heights of the stand's Claim and Continue above the screen's lower edge.
constexpr float kStandClaimLift = 320;
constexpr float kStandContinueLift = 120;
// The gift and find-one buttons of the start panel, side by side.
constexpr glm::vec2 kOfferSize{460, 150};
// The progress bar's parts, about its middle: the track with the level numbers at its ends, a sticker
// under the track's end that names the next level's kind.
constexpr glm::vec2 kTrackSize{440, 40};
constexpr float kTrackY = 10;
constexpr glm::vec2 kLevelNumberSize{90, 90};
constexpr float kLevelNumberX = 270;
constexpr glm::vec2 kStickerSize{200, 44};
constexpr glm::vec2 kStickerPosition{170, -38};
constexpr glm::vec2 kKeyIconSize{110, 110};
constexpr glm::vec2 kChestCell{240, 240};
constexpr glm::vec2 kChestSpacing{30, 30};
constexpr int kChestColumns = 3;
constexpr int kKeyIcons = 3;
constexpr glm::vec4 kPanelShade{0.1f, 0.06f, 0.16f, 0.78f};
// The chest tile: the hinge of the lid lies this far up the tile (the chest's art puts it at 54 of 100
// from the top); prizes sit on the open chest, above the hinge.
constexpr float kHinge = 0.46f;
constexpr glm::vec2 kPrizeAt{0, 40};
constexpr float kPrizeCoin = 100;
constexpr glm::vec2 kPrizePicture{150, 150};
constexpr float kPrizePopDelay = 0.15f;
constexpr float kPrizePopTime = 0.45f;
// The best prize sways and a burst turns behind it.
constexpr float kBurstSpeed = 30;
constexpr glm::vec3 kSwaySpeed{0, 0, 2.2f};
constexpr glm::vec3 kSwayMeasure{0, 0, 8};
// Coins turn by this many degrees a frame about their upright axis.
constexpr glm::vec3 kCoinTurn{0, 1, 0};
constexpr glm::vec3 kCoinTurnSpeed{0, 2.5f, 0};
// "Find one" and "Unlocks at level 5" beside the glass; the longer one shrinks or wraps to fit.
constexpr float kOfferFont = 50;
constexpr float kOfferFloor = 0.8f;
// The tripled payout's tag, from the button's middle (the button is 640 × 180).
constexpr glm::vec2 kTripleTagAt{290, 78};
constexpr glm::vec2 kTripleTagSize{150, 96};
constexpr float kTripleTagFont = 72;
constexpr float kTripleTagTilt = -12;
// Between the chests and the keys.
constexpr glm::vec2 kChestHintAt{0, -452};
constexpr glm::vec2 kChestHintSize{900, 64};
constexpr float kChestHintFont = 52;
// Offers that want attention breathe by this much.
constexpr float kPulse = 0.06f;
constexpr float kPulseSpeed = 5;

// The stand's claim show, in seconds of the "Collect" state.
constexpr float kFloorParticleAt = 0.2f;
constexpr float kBoomParticleAt = 1.0f;
constexpr float kCompleteParticleAt = 1.4f;
constexpr float kCollectLength = 3.0f;

Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& icon = "") {
    UiControl c = UiButton(world, name, parent, position, size, colour, "", 56, nullptr, kWhite, icon);
    // The panels' scripts write their own captions: the one UiButton made is not theirs.
    c.caption->gameObject->SetActive(false);
    // Left of the caption the panel adds, laid out with it (Caption).
    if (c.icon && !icon.empty())
        static_cast<RectTransform*>(c.icon->transform)->SetSizeDelta(glm::vec2(size.y * 0.7f));
    return c.button;
}

// A caption over a button made by MakeButton, standing out, beside its icon if it has one.
Text* Caption(World& world, Button* button, float fontSize, const std::string& text = "") {
    Text* caption = UiCaption(world, button->transform, fontSize, text, kWhite);
    UiStandOut(caption, 4);
    IconCaption* row = UiIconRow(button->gameObject, caption);
    if (Transform* icon = button->transform->Find("Icon"))
        row->before.emplace(row->before.begin(), static_cast<RectTransform*>(icon));
    row->Invalidate();
    return caption;
}

// A horizontal gauge that fills from the left over a dark rounded track.
Image* Gauge(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* track = UiRect(world, name, parent, position, size);
    UiRoundedImage(track, kTrack)->raycastTarget = false;
    GameObject* fillObject = world.CreateGameObject<RectTransform>("Filler", track->transform);
    static_cast<RectTransform*>(fillObject->transform)->Stretch();
    auto* fill = fillObject->AddComponent<Image>();
    fill->sprite = UiRoundedSprite(size, size.y / 2);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->color = kGauge;
    fill->raycastTarget = false;
    fill->SetFillAmount(0);
    return fill;
}

template <class T>
void OnClick(Button* button, T* target, void (T::*method)()) {
    button->onClick.AddListener(CallOn(target, method));
}

// `go` breathes while `wanted` says the offer waits for the player, and rests at its own scale otherwise.
void PulseWhile(GameObject* go, std::function<bool()> wanted) {
    auto* heart = go->AddComponent<HeartBit>();
    heart->startScale = glm::vec3(1.0f);
    heart->size = kPulse;
    heart->speed = kPulseSpeed;
    heart->SetEnabled(false);
    auto* look = go->AddComponent<StateLook>();
    look->state = std::move(wanted);
    const Ref<HeartBit> pulse(heart);
    look->apply = [pulse](bool on) {
        if (!pulse) return;
        pulse->SetEnabled(on);
        if (!on) pulse->transform->SetLocalScale(pulse->startScale);
    };
}

// Coins that turn on their upright axis, a step each frame.
void Turning(GameObject* coin) {
    auto* turn = coin->AddComponent<RotateScript>();
    turn->rotMeasure = kCoinTurn;
    turn->rotSpeed = kCoinTurnSpeed;
}

bool Interactable(const Ref<Button>& button) {
    return button && button->interactable && button->gameObject->activeInHierarchy();
}
}  // namespace

StartPanelParts BuildStartPanel(World& world, Transform* parent) {
    StartPanelParts parts;
    parts.panel = UiPanel(world, "StartPanel", parent, true, glm::vec4(0.0f));
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<StartPanelScript>();
    parts.script = script;
    const UiMoneyParts money = UiMoney(world, "Money", root, {260, 850}, {380, 110}, 60);
    script->moneyTxt = money.text;
    // The money opens the store, where coins come from besides play.
    if (auto* chip = money.chip->GetComponent<Image>()) chip->raycastTarget = true;
    auto* store = money.chip->AddComponent<Button>();
    UiPressFeel(store);
    store->onClick.AddListener([] { IfPresent(WindowManager::_Instance, &WindowManager::ShowStorePanel); });
    script->lvlTxt = UiLabel(world, "LvlTxt", root, {0, 550}, {800, 140}, 110);
    // Both stand where a 1920-unit canvas puts them, held to the top edge on shorter canvases too.
    for (auto [go, at] : {std::pair{money.chip, glm::vec2(260, 850)},
                          std::pair{script->lvlTxt->gameObject, glm::vec2(0, 550)}}) {
        auto* rect = static_cast<RectTransform*>(go->transform);
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetAnchoredPosition(at - glm::vec2(0, kReferenceHalfHeight));
    }
    UiStandOut(script->lvlTxt.get(), 7);

    parts.play = MakeButton(world, "PlayButton", root, {0, -500}, {600, 180}, kGreen, "play");
    script->playTxt = Caption(world, parts.play, 70);
    parts.play->onClick.AddListener(
        [] { IfPresent(LevelController::_Instance, &LevelController::StartTheGame); });

    parts.gift = MakeButton(world, "GiftButton", root, {-250, -150}, kOfferSize, kPurple);
    script->giftBtn = parts.gift;
    UiIcon(world, "Icon", parts.gift->transform, {-165, 10}, 110, "gift");
    script->filler = Gauge(world, "GiftGauge", parts.gift->transform, {45, -32}, {300, 30});
    script->boxCountTxt = UiLabel(world, "BoxCountTxt", parts.gift->transform, {45, 22}, {320, 70}, 48);
    UiStandOut(script->boxCountTxt.get(), 4);
    parts.gift->onClick.AddListener([] { IfPresent(GameController::_Instance, &GameController::ShowStand); });
    PulseWhile(parts.gift->gameObject, [gift = Ref<Button>(parts.gift)] { return Interactable(gift); });

    parts.findOne = MakeButton(world, "FindOneButton", root, {250, -150}, kOfferSize, kBlue, "search");
    script->findBtn = parts.findOne;
    script->findCountTxt = Caption(world, parts.findOne, kOfferFont);
    // Two lines at a readable size rather than one small one.
    script->findCountTxt->minFontScale = kOfferFloor;
    // A lock over the search glass until the button opens.
    Image* lock = UiIcon(world, "Lock", parts.findOne->transform->Find("Icon"), {0, 0}, 92, "lock");
    auto* lockLook = lock->gameObject->AddComponent<StateLook>();
    lockLook->state = [find = Ref<Button>(parts.findOne)] { return find && !find->interactable; };
    lockLook->apply = [icon = Ref<Image>(lock)](bool locked) {
        if (icon) icon->color = locked ? kWhite : glm::vec4(0.0f);
    };
    parts.findOne->onClick.AddListener(
        [] { IfPresent(LevelController::_Instance, &LevelController::StartFindOne); });
    // The button's own scale is the start panel's (it swings on the level where it opens): its glass
    // breathes.
    PulseWhile(parts.findOne->transform->Find("Icon")->gameObject,
               [find = Ref<Button>(parts.findOne)] { return Interactable(find); });
    return parts;
}

namespace {
// A rectangle of the interface row, held to the top edge at `anchorX` (0 left, 1 right) and placed
// `x` from it.
GameObject* InHudRow(World& world, const std::string& name, Transform* parent, float anchorX, float x,
                     glm::vec2 size, bool active) {
    GameObject* go = UiRect(world, name, parent, {x, -kHudRowMiddle}, size, active);
    static_cast<RectTransform*>(go->transform)->SetAnchors({anchorX, 1}, {anchorX, 1});
    return go;
}

// A level number in a round badge.
Text* LevelBadge(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                 glm::vec4 colour) {
    GameObject* badge = UiRect(world, name + "Badge", parent, position, kLevelNumberSize + 16.0f);
    UiRoundedImage(badge, colour, 6)->raycastTarget = false;
    Text* text = UiLabel(world, name, parent, position, kLevelNumberSize, 52, "", kWhite);
    UiStandOut(text, 4);
    return text;
}

Text* Sticker(World& world, const std::string& name, Transform* parent, const std::string& words,
              glm::vec4 colour) {
    GameObject* chip = UiRect(world, name, parent, kStickerPosition, kStickerSize);
    UiRoundedImage(chip, colour)->raycastTarget = false;
    Text* text = UiCaption(world, chip->transform, 30, words, kWhite);
    UiStandOut(text, 3);
    chip->SetActive(false);
    return text;
}
}  // namespace

ProgressBarParts BuildProgressBar(World& world, Transform* parent) {
    ProgressBarParts parts;
    parts.holder = InHudRow(world, "ProgressBar", parent, 1, -kHudInset - kProgressBarSize.x / 2,
                            kProgressBarSize, false);
    GameObject* barObject = UiRect(world, "Bar", parts.holder->transform, {0, 0}, kProgressBarSize);
    auto* bar = barObject->AddComponent<LevelProgressBar>();
    parts.bar = bar;
    bar->filler = Gauge(world, "Track", barObject->transform, {0, kTrackY}, kTrackSize);
    bar->currentTxt =
        LevelBadge(world, "CurrentTxt", barObject->transform, {-kLevelNumberX, kTrackY}, kOrange);
    bar->nextTxt = LevelBadge(world, "NextTxt", barObject->transform, {kLevelNumberX, kTrackY}, kGrey);
    bar->bonusSticker =
        Sticker(world, "BonusSticker", barObject->transform, Localization::Get("bonusLevel"), kPurple)
            ->transform->parent()
            ->gameObject;
    bar->fruitSticker =
        Sticker(world, "FruitSticker", barObject->transform, Localization::Get("juiceLevel"), kRed)
            ->transform->parent()
            ->gameObject;
    return parts;
}

GiftProgress* BuildGiftGauge(World& world, Transform* parent) {
    GameObject* go =
        InHudRow(world, "GiftProgress", parent, 0, kHudInset + kGiftGaugeSize.x / 2, kGiftGaugeSize, false);
    auto* gift = go->AddComponent<GiftProgress>();
    gift->holder = UiRect(world, "Holder", go->transform, {0, 0}, kGiftGaugeSize);
    gift->fill = Gauge(world, "Gauge", gift->holder->transform, {20, 0}, {kGiftGaugeSize.x - 50, 40});
    UiIcon(world, "Gift", gift->holder->transform, {-kGiftGaugeSize.x / 2 + 30, 4}, 80, "gift");
    // A full gauge turns green and breathes: the gift waits at the stand.
    const Ref<Image> fill(gift->fill.get());
    auto full = [fill] { return fill && fill->fillAmount() >= 0.999f; };
    PulseWhile(gift->holder.get(), full);
    auto* colour = gift->holder->AddComponent<StateLook>();
    colour->state = full;
    colour->apply = [fill](bool isFull) {
        if (fill) fill->color = isFull ? kGaugeFull : kGauge;
    };
    return gift;
}

TimerScript* BuildTimer(World& world, Transform* parent) {
    GameObject* go = InHudRow(world, "Timer", parent, 1, -kHudInset - kTimerSize.x / 2, kTimerSize, false);
    UiRoundedImage(go, kChip)->raycastTarget = false;
    auto* timer = go->AddComponent<TimerScript>();
    Text* text = UiCaption(world, go->transform, 80, "", kWhite);
    UiStandOut(text, 5);
    timer->timerTxt = text;
    return timer;
}

CompletePanelParts BuildCompletePanel(World& world, Transform* parent) {
    CompletePanelParts parts;
    parts.panel = UiPanel(world, "LevelCompletePanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<CompletePanel>();
    parts.script = script;
    // A player who has played ten main levels is asked for a rating.
    parts.panel->AddComponent<RateRequest>()->afterLevel = 10;
    UiIcon(world, "Star", root, {0, 640}, 190, "star");
    UiStandOut(UiLabel(world, "Title", root, {0, 470}, {960, 160}, 100, Localization::Get("levelComplete")),
               7);

    GameObject* giftHolder = UiRect(world, "GiftHolder", root, {0, 230}, {700, 200});
    script->giftHolder = giftHolder;
    UiIcon(world, "Gift", giftHolder->transform, {-330, -20}, 130, "gift");
    script->filler = Gauge(world, "GiftGauge", giftHolder->transform, {40, -30}, {560, 50});
    script->percentTxt = UiLabel(world, "PercentTxt", giftHolder->transform, {40, 50}, {560, 80}, 56);
    UiStandOut(script->percentTxt.get(), 4);

    // The payout counts up from nothing as the panel opens, beside its coin.
    UiIcon(world, "Coin", root, {-230, 0}, 130, "coin");
    script->monetTxt = UiLabel(world, "MonetTxt", root, {60, 0}, {480, 140}, 96, "", kGold);
    UiStandOut(script->monetTxt.get(), 6);
    UiTicker(world, script->monetTxt.get(), true);

    parts.triple = MakeButton(world, "TripleButton", root, {0, -300}, {640, 180}, kGreen, "video");
    script->x3Txt = Caption(world, parts.triple, 70);
    UiRightIcon(world, parts.triple, script->x3Txt.get(), "coin", 90);
    // What the ad is worth, at a glance: a "×3" tag on the button's upper right corner.
    GameObject* tag = UiRect(world, "TripleTag", parts.triple->transform, kTripleTagAt, kTripleTagSize);
    UiRoundedImage(tag, kOrange, 6)->raycastTarget = false;
    tag->transform->SetLocalEulerAngles({0, 0, kTripleTagTilt});
    UiStandOut(UiCaption(world, tag->transform, kTripleTagFont,
                         "\xC3\x97"
                         "3",
                         kWhite),
               4);
    OnClick(parts.triple, script, &CompletePanel::ShowAd);

    parts.collect = MakeButton(world, "CollectButton", root, {0, -520}, kButtonSize, kGrey, "check");
    Caption(world, parts.collect, 56, Localization::Get("collect"));
    parts.collect->onClick.AddListener([ref = Ref<CompletePanel>(script)] {
        if (ref) ref->GetMoney(false);
    });
    return parts;
}

Template ChestTileTemplate() {
    return Template("ChestTile", [](World& world, Transform* parent) {
        GameObject* tile = world.CreateGameObject<RectTransform>("ChestTile", parent);
        static_cast<RectTransform*>(tile->transform)->SetSizeDelta(kChestCell);
        auto* ui = tile->AddComponent<ChestUI>();
        const float side = kChestCell.x;

        // The chest itself is always there: opened, it holds its prize.
        UiIcon(world, "Body", tile->transform, {0, 0}, side, "chestBody");
        // Behind the prize: the lid swings open about its hinge when the closed chest's button goes.
        GameObject* lidObject =
            UiRect(world, "Lid", tile->transform, {0, side * (kHinge - 0.5f)}, {side, side});
        static_cast<RectTransform*>(lidObject->transform)->SetPivot({0.5f, kHinge});
        auto* lidImage = lidObject->AddComponent<Image>();
        lidImage->raycastTarget = false;
        auto* lid = lidObject->AddComponent<ChestLid>();
        lid->front = IconSprite("chestLid", side);
        lid->inside = IconSprite("chestLidInside", side);
        lidImage->sprite = lid->front;

        GameObject* moneyObject =
            UiRect(world, "Money", tile->transform, kPrizeAt, {side, kPrizeCoin}, false);
        ui->money = moneyObject;
        Turning(UiIcon(world, "Coin", moneyObject->transform, {0, 20}, kPrizeCoin, "coin")->gameObject);
        Text* amount = UiLabel(world, "Amount", moneyObject->transform, {0, -40}, {side, 70}, 56, "", kGold);
        UiStandOut(amount, 5);
        ui->moneyTxt = amount;

        GameObject* objObject = UiRect(world, "Obj", tile->transform, kPrizeAt, kPrizePicture, false);
        ui->obj = objObject;
        auto* picture = objObject->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        ui->objSprite = picture;
        // Each prize pops out of the chest as it shows.
        for (GameObject* prize : {moneyObject, objObject}) {
            auto* pop = prize->AddComponent<PopObject>();
            pop->startScale = glm::vec3(0.0f);
            pop->endScale = glm::vec3(1.0f);
            pop->ease = Ease::OutBack;
            pop->delay = kPrizePopDelay;
            pop->time = kPrizePopTime;
        }

        // The closed chest's button: the whole tile takes the tap, the lid and body draw it.
        GameObject* chestObject = UiLayer(world, "Chest", tile->transform, true);
        chestObject->AddComponent<Image>()->color = glm::vec4(1, 1, 1, 0.001f);
        auto* button = chestObject->AddComponent<Button>();
        OnClick(button, ui, &ChestUI::OpenChest);
        ui->chestBtn = chestObject;
        lid->closed = chestObject;
        return tile;
    });
}

ChestPanelParts BuildChestPanel(World& world, Transform* parent) {
    ChestPanelParts parts;
    parts.panel = UiPanel(world, "KeyPanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<ChestPanel>();
    parts.script = script;
    UiStandOut(UiLabel(world, "Title", root, {0, 830}, {900, 140}, 96, Localization::Get("keyChest")), 7);

    GameObject* best = UiRect(world, "BestPrize", root, {0, 530}, {300, 300});
    script->bestPrize = best;
    auto* burst = UiIcon(world, "Burst", best->transform, {0, 0}, 300, "star");
    burst->color = glm::vec4(1, 1, 1, 0.35f);
    auto* spin = burst->gameObject->AddComponent<Rotator>();
    spin->axis = {0, 0, 1};
    spin->speed = kBurstSpeed;
    UiStandOut(
        UiLabel(world, "Title", best->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize")), 4);
    auto* bestSprite =
        UiRect(world, "BestSprite", best->transform, {0, 0}, {240, 240})->AddComponent<Image>();
    bestSprite->preserveAspect = true;
    bestSprite->raycastTarget = false;
    auto* sway = bestSprite->gameObject->AddComponent<SinRotate>();
    sway->speed = kSwaySpeed;
    sway->measure = kSwayMeasure;
    script->bestSprite = bestSprite;
    GameObject* bestMoney = UiRect(world, "BestPrizeMoney", root, {0, 530}, {300, 300}, false);
    script->bestPrizeMoney = bestMoney;
    UiStandOut(UiLabel(world, "Title", bestMoney->transform, {0, 170}, {400, 60}, 44,
                       Localization::Get("bestPrize")),
               4);
    Turning(UiIcon(world, "Coin", bestMoney->transform, {0, 30}, 170, "coin")->gameObject);
    Text* bestAmount =
        UiLabel(world, "Amount", bestMoney->transform, {0, -90}, {400, 100}, 80,
                GameMaster::GetDollarSign() + std::to_string(ChestPanel::kBestPrizeMoney), kGold);
    UiStandOut(bestAmount, 6);

    GameObject* holder = UiRect(world, "ChestHolder", root, {0, -20}, {800, 800});
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = kChestCell;
    grid->spacing = kChestSpacing;
    grid->columns = kChestColumns;
    script->chestHolder = holder->transform;
    script->chestUITemplate = ChestTileTemplate();

    // Until the first chest opens, the panel says what a key is for.
    Text* hint = UiLabel(world, "TapHint", root, kChestHintAt, kChestHintSize, kChestHintFont,
                         Localization::Get("tapAChest"), kWhite);
    UiStandOut(hint, 4);
    auto* hintLook = hint->gameObject->AddComponent<StateLook>();
    hintLook->state = [panel = Ref<ChestPanel>(script)] {
        return panel && panel->chestsRemaining() == ChestPanel::kChestCount && GameMaster::keyCount > 0;
    };
    hintLook->apply = [text = Ref<Text>(hint)](bool shown) {
        if (text) text->color.a = shown ? 1.0f : 0.0f;
    };
    PulseWhile(hint->gameObject, [] { return true; });

    GameObject* keyRow = UiRect(world, "KeyRow", root, {0, -560}, {500, 140});
    script->keyPanel = keyRow;
    for (int i = 0; i < kKeyIcons; ++i) {
        Image* key = UiIcon(world, "Key" + std::to_string(i), keyRow->transform,
                            {static_cast<float>(i - 1) * 150.0f, 0}, kKeyIconSize.x, "key");
        script->keys.push_back(key->gameObject);
    }

    GameObject* buttons = UiRect(world, "ButtonsPanel", root, {0, -620}, {900, 400}, false);
    script->buttonsPanel = buttons;
    parts.rvKey = MakeButton(world, "RVKeyButton", buttons->transform, {0, 80}, {640, 170}, kGreen, "video");
    UiRightIcon(world, parts.rvKey, Caption(world, parts.rvKey, 52, Localization::Get("getKeys")), "key", 90);
    OnClick(parts.rvKey, script, &ChestPanel::RVKey);
    script->rvBtn = parts.rvKey->gameObject;
    parts.noThanks = MakeButton(world, "NoThanksButton", buttons->transform, {0, -110}, kButtonSize, kGrey);
    Caption(world, parts.noThanks, 50, Localization::Get("noThanks"));
    OnClick(parts.noThanks, script, &ChestPanel::NoThanks);
    script->noThanksBtn = parts.noThanks->gameObject;
    parts.done = MakeButton(world, "DoneButton", buttons->transform, {0, 0}, kButtonSize, kGreen, "check");
    Caption(world, parts.done, 56, Localization::Get("done"));
    OnClick(parts.done, script, &ChestPanel::NoThanks);
    script->doneBtn = parts.done->gameObject;
    parts.done->gameObject->SetActive(false);
    return parts;
}

StandControlsParts BuildStandControls(World& world, GameObject* standCamera, StandScript* stand) {
    StandControlsParts parts;
    parts.canvas = world.CreateGameObject<RectTransform>("StandCanvas", standCamera->transform);
    auto* canvas = parts.canvas->AddComponent<Canvas>();
    canvas->worldCamera = standCamera->GetComponent<Camera>();
    // The stand is seen at a fixed vertical angle, so it grows with the screen's height: so do the
    // controls below it, and they keep clear of its cushion on wide screens too.
    parts.canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
    Transform* root = parts.canvas->transform;

    parts.claim = MakeButton(world, "ClaimButton", root, {0, -500}, {640, 180}, kGreen, "video");
    UiRightIcon(world, parts.claim, Caption(world, parts.claim, 64, Localization::Get("claim")), "gift", 100);
    parts.claim->onClick.AddListener(
        [] { IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "gift"); });

    parts.continueButton = MakeButton(world, "ContinueButton", root, {0, -720}, kButtonSize, kGrey, "play");
    Caption(world, parts.continueButton, 50, Localization::Get("continue"));
    OnClick(parts.continueButton, stand, &StandScript::CloseStand);
    // Both stand on the screen's lower edge, below the stand's cushion however tall the screen is.
    for (auto [button, lift] :
         {std::pair{parts.claim, kStandClaimLift}, std::pair{parts.continueButton, kStandContinueLift}}) {
        auto* rect = static_cast<RectTransform*>(button->transform);
        rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rect->SetAnchoredPosition({0, lift});
    }
    return parts;
}

void AddStandAnimation(Animator& animator, StandScript* stand) {
    const Ref<StandScript> ref(stand);
    auto call = [ref](void (StandScript::*method)()) {
        return [ref, method] {
            if (ref) (ref.get()->*method)();
        };
    };
    animator.AddState("Collect", kCollectLength,
                      {{kFloorParticleAt, call(&StandScript::FloorParticle)},
                       {kBoomParticleAt, call(&StandScript::BoomParticle)},
                       {kCompleteParticleAt, call(&StandScript::CompleteParticle)},
                       {kCollectLength, call(&StandScript::CloseStand)}});
}

PanelsParts BuildPanels(World& world, WindowManager& windows, LevelController* level) {
    PanelsParts parts;
    Transform* root = windows.gameObject->transform;
    parts.progress = BuildProgressBar(world, root);
    parts.gift = BuildGiftGauge(world, root);
    parts.timer = BuildTimer(world, root);
    parts.complete = BuildCompletePanel(world, root);
    parts.chest = BuildChestPanel(world, root);
    // From the title's top to the lower edge of "No, thanks".
    auto* chestFit = parts.chest.panel->AddComponent<PanelFit>();
    chestFit->contentTop = 900;
    chestFit->contentBottom = -820;
    parts.start = BuildStartPanel(world, root);
    windows.startPanel = parts.start.panel;
    windows.progressBar = parts.progress.holder;
    windows.levelCompletePanel = parts.complete.panel;
    windows.keyPanel = parts.chest.panel;
    if (level) {
        level->gift = parts.gift;
        level->timerGO = parts.timer->gameObject;
    }
    return parts;
}

}  // namespace content
