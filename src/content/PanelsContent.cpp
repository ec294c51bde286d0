#include "content/PanelsContent.h"

#include "content/HudLayout.h"
#include "content/UiKit.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "screens/CompletePanel.h"
#include "screens/GiftProgress.h"
#include "screens/LevelProgressBar.h"
#include "screens/StartPanelScript.h"
#include "screens/TimerScript.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"
#include "state/StandScript.h"

namespace content {
namespace {
// Layout in canvas units of the reference screen (1080 × 1920), y up, origin at the centre.
constexpr glm::vec2 kButtonSize{420, 140};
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
constexpr glm::vec4 kPanelShade{0, 0, 0, 0.75f};
constexpr glm::vec4 kGauge{1.0f, 0.78f, 0.1f, 1};
constexpr glm::vec4 kButtonGreen{0.25f, 0.75f, 0.3f, 1};
constexpr glm::vec4 kButtonBlue{0.2f, 0.5f, 0.95f, 1};
constexpr glm::vec4 kButtonGrey{0.55f, 0.55f, 0.55f, 1};

// The stand's claim show, in seconds of the "Collect" state.
constexpr float kFloorParticleAt = 0.2f;
constexpr float kBoomParticleAt = 1.0f;
constexpr float kCompleteParticleAt = 1.4f;
constexpr float kCollectLength = 3.0f;

Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour) {
    GameObject* go = UiRect(world, name, parent, position, size);
    go->AddComponent<Image>()->color = colour;
    return go->AddComponent<Button>();
}

// A horizontal gauge that fills from the left over a dark track.
Image* Gauge(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* track = UiRect(world, name, parent, position, size);
    auto* back = track->AddComponent<Image>();
    back->color = {0.15f, 0.15f, 0.15f, 1};
    back->raycastTarget = false;
    GameObject* fillObject = world.CreateGameObject<RectTransform>("Filler", track->transform);
    static_cast<RectTransform*>(fillObject->transform)->Stretch();
    auto* fill = fillObject->AddComponent<Image>();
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
}  // namespace

StartPanelParts BuildStartPanel(World& world, Transform* parent) {
    StartPanelParts parts;
    parts.panel = UiLayer(world, "StartPanel", parent, true);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<StartPanelScript>();
    parts.script = script;
    script->moneyTxt = UiLabel(world, "MoneyTxt", root, {300, 850}, {400, 100}, 60);
    script->lvlTxt = UiLabel(world, "LvlTxt", root, {0, 550}, {800, 140}, 100);

    parts.play = MakeButton(world, "PlayButton", root, {0, -500}, {600, 180}, kButtonGreen);
    script->playTxt = UiCaption(world, parts.play->transform, 70);
    parts.play->onClick.AddListener([] {
        if (LevelController::_Instance) LevelController::_Instance->StartTheGame();
    });

    parts.gift = MakeButton(world, "GiftButton", root, {-250, -150}, kButtonSize, kButtonBlue);
    script->giftBtn = parts.gift;
    script->filler = Gauge(world, "GiftGauge", parts.gift->transform, {0, -40}, {360, 30});
    script->boxCountTxt = UiLabel(world, "BoxCountTxt", parts.gift->transform, {0, 20}, {400, 70}, 48);
    parts.gift->onClick.AddListener([] {
        if (GameController::_Instance) GameController::_Instance->ShowStand();
    });

    parts.findOne = MakeButton(world, "FindOneButton", root, {250, -150}, kButtonSize, kButtonBlue);
    script->findBtn = parts.findOne;
    script->findCountTxt = UiCaption(world, parts.findOne->transform, 48);
    parts.findOne->onClick.AddListener([] {
        if (LevelController::_Instance) LevelController::_Instance->StartFindOne();
    });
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
        UiLabel(world, "CurrentTxt", barObject->transform, {-kLevelNumberX, kTrackY}, kLevelNumberSize, 56);
    bar->nextTxt =
        UiLabel(world, "NextTxt", barObject->transform, {kLevelNumberX, kTrackY}, kLevelNumberSize, 56);
    bar->bonusSticker = UiLabel(world, "BonusSticker", barObject->transform, kStickerPosition, kStickerSize,
                                36, Localization::Get("bonusLevel"))
                            ->gameObject;
    bar->fruitSticker = UiLabel(world, "FruitSticker", barObject->transform, kStickerPosition, kStickerSize,
                                36, Localization::Get("juiceLevel"))
                            ->gameObject;
    bar->bonusSticker->SetActive(false);
    bar->fruitSticker->SetActive(false);
    return parts;
}

GiftProgress* BuildGiftGauge(World& world, Transform* parent) {
    GameObject* go =
        InHudRow(world, "GiftProgress", parent, 0, kHudInset + kGiftGaugeSize.x / 2, kGiftGaugeSize, false);
    auto* gift = go->AddComponent<GiftProgress>();
    gift->holder = UiRect(world, "Holder", go->transform, {0, 0}, kGiftGaugeSize);
    gift->fill = Gauge(world, "Gauge", gift->holder->transform, {0, 0}, {kGiftGaugeSize.x - 20, 40});
    return gift;
}

TimerScript* BuildTimer(World& world, Transform* parent) {
    GameObject* go = InHudRow(world, "Timer", parent, 1, -kHudInset - kTimerSize.x / 2, kTimerSize, false);
    auto* timer = go->AddComponent<TimerScript>();
    auto* text = go->AddComponent<Text>();
    text->fontSize = 80;
    text->raycastTarget = false;
    timer->timerTxt = text;
    return timer;
}

CompletePanelParts BuildCompletePanel(World& world, Transform* parent) {
    CompletePanelParts parts;
    parts.panel = UiLayer(world, "LevelCompletePanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<CompletePanel>();
    parts.script = script;
    UiLabel(world, "Title", root, {0, 600}, {900, 160}, 100, Localization::Get("levelComplete"));

    GameObject* giftHolder = UiRect(world, "GiftHolder", root, {0, 250}, {700, 200});
    script->giftHolder = giftHolder;
    script->filler = Gauge(world, "GiftGauge", giftHolder->transform, {0, -30}, {600, 50});
    script->percentTxt = UiLabel(world, "PercentTxt", giftHolder->transform, {0, 50}, {600, 80}, 56);

    script->monetTxt = UiLabel(world, "MonetTxt", root, {0, 0}, {600, 140}, 90);

    parts.triple = MakeButton(world, "TripleButton", root, {0, -300}, {600, 170}, kButtonGreen);
    script->x3Txt = UiCaption(world, parts.triple->transform, 70);
    OnClick(parts.triple, script, &CompletePanel::ShowAd);

    parts.collect = MakeButton(world, "CollectButton", root, {0, -520}, kButtonSize, kButtonGrey);
    UiCaption(world, parts.collect->transform, 56, Localization::Get("collect"));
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

        GameObject* moneyObject = UiLayer(world, "Money", tile->transform, false);
        ui->money = moneyObject;
        ui->moneyTxt = UiCaption(world, moneyObject->transform, 60);

        GameObject* objObject = UiLayer(world, "Obj", tile->transform, false);
        ui->obj = objObject;
        auto* picture = objObject->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        ui->objSprite = picture;

        GameObject* chestObject = UiLayer(world, "Chest", tile->transform, true);
        chestObject->AddComponent<Image>()->color = {0.7f, 0.45f, 0.2f, 1};
        OnClick(chestObject->AddComponent<Button>(), ui, &ChestUI::OpenChest);
        ui->chestBtn = chestObject;
        return tile;
    });
}

ChestPanelParts BuildChestPanel(World& world, Transform* parent) {
    ChestPanelParts parts;
    parts.panel = UiLayer(world, "KeyPanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<ChestPanel>();
    parts.script = script;
    UiLabel(world, "Title", root, {0, 800}, {900, 140}, 90, Localization::Get("keyChest"));

    GameObject* best = UiRect(world, "BestPrize", root, {0, 560}, {300, 300});
    script->bestPrize = best;
    UiLabel(world, "Title", best->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize"));
    auto* bestSprite =
        UiRect(world, "BestSprite", best->transform, {0, 0}, {240, 240})->AddComponent<Image>();
    bestSprite->preserveAspect = true;
    bestSprite->raycastTarget = false;
    script->bestSprite = bestSprite;
    GameObject* bestMoney = UiRect(world, "BestPrizeMoney", root, {0, 560}, {300, 300}, false);
    script->bestPrizeMoney = bestMoney;
    UiLabel(world, "Title", bestMoney->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize"));
    UiCaption(world, bestMoney->transform, 90,
              GameMaster::GetDollarSign() + std::to_string(ChestPanel::kBestPrizeMoney));

    GameObject* holder = UiRect(world, "ChestHolder", root, {0, -20}, {800, 800});
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = kChestCell;
    grid->spacing = kChestSpacing;
    grid->columns = kChestColumns;
    script->chestHolder = holder->transform;
    script->chestUITemplate = ChestTileTemplate();

    GameObject* keyRow = UiRect(world, "KeyRow", root, {0, -560}, {500, 140});
    script->keyPanel = keyRow;
    for (int i = 0; i < kKeyIcons; ++i) {
        GameObject* key = UiRect(world, "Key" + std::to_string(i), keyRow->transform,
                                 {static_cast<float>(i - 1) * 150.0f, 0}, kKeyIconSize);
        auto* image = key->AddComponent<Image>();
        image->color = kGauge;
        image->raycastTarget = false;
        script->keys.push_back(key);
    }

    GameObject* buttons = UiRect(world, "ButtonsPanel", root, {0, -620}, {900, 400}, false);
    script->buttonsPanel = buttons;
    parts.rvKey = MakeButton(world, "RVKeyButton", buttons->transform, {0, 80}, {600, 160}, kButtonGreen);
    UiCaption(world, parts.rvKey->transform, 56, Localization::Get("getKeys"));
    OnClick(parts.rvKey, script, &ChestPanel::RVKey);
    script->rvBtn = parts.rvKey->gameObject;
    parts.noThanks =
        MakeButton(world, "NoThanksButton", buttons->transform, {0, -110}, kButtonSize, kButtonGrey);
    UiCaption(world, parts.noThanks->transform, 50, Localization::Get("noThanks"));
    OnClick(parts.noThanks, script, &ChestPanel::NoThanks);
    script->noThanksBtn = parts.noThanks->gameObject;
    parts.done = MakeButton(world, "DoneButton", buttons->transform, {0, 0}, kButtonSize, kButtonGreen);
    UiCaption(world, parts.done->transform, 56, Localization::Get("done"));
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
    parts.canvas->AddComponent<CanvasScaler>();
    Transform* root = parts.canvas->transform;

    parts.claim = MakeButton(world, "ClaimButton", root, {0, -500}, {600, 180}, kButtonGreen);
    UiCaption(world, parts.claim->transform, 64, Localization::Get("claim"));
    parts.claim->onClick.AddListener([] {
        if (AdvertisementManager::_Instance) AdvertisementManager::_Instance->ShowReward("gift");
    });

    parts.continueButton = MakeButton(world, "ContinueButton", root, {0, -720}, kButtonSize, kButtonGrey);
    UiCaption(world, parts.continueButton->transform, 50, Localization::Get("continue"));
    OnClick(parts.continueButton, stand, &StandScript::CloseStand);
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
