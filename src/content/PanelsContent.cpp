#include "content/PanelsContent.h"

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
constexpr glm::vec2 kWideBarSize{700, 60};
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

GameObject* Rect(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
                 bool active = true) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    go->SetActive(active);
    return go;
}

// A panel over the whole screen that dims the play area behind it.
GameObject* FullPanel(World& world, const std::string& name, Transform* parent, bool active,
                      bool shade = true) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform)->Stretch();
    if (shade) go->AddComponent<Image>()->color = kPanelShade;
    go->SetActive(active);
    return go;
}

Text* Label(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
            float fontSize, const std::string& text = "") {
    auto* label = Rect(world, name, parent, position, size)->AddComponent<Text>();
    label->fontSize = fontSize;
    label->text = text;
    label->raycastTarget = false;
    return label;
}

// A label filling its parent, for button captions.
Text* Caption(World& world, Transform* parent, float fontSize, const std::string& text = "") {
    GameObject* go = world.CreateGameObject<RectTransform>("Text", parent);
    static_cast<RectTransform*>(go->transform)->Stretch();
    auto* label = go->AddComponent<Text>();
    label->fontSize = fontSize;
    label->text = text;
    label->raycastTarget = false;
    return label;
}

Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour) {
    GameObject* go = Rect(world, name, parent, position, size);
    go->AddComponent<Image>()->color = colour;
    return go->AddComponent<Button>();
}

// A horizontal gauge that fills from the left over a dark track.
Image* Gauge(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* track = Rect(world, name, parent, position, size);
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
    Ref<T> ref(target);
    button->onClick.AddListener([ref, method] {
        if (ref) (ref.get()->*method)();
    });
}
}  // namespace

StartPanelParts BuildStartPanel(World& world, Transform* parent) {
    StartPanelParts parts;
    parts.panel = FullPanel(world, "StartPanel", parent, true, false);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<StartPanelScript>();
    parts.script = script;
    script->moneyTxt = Label(world, "MoneyTxt", root, {300, 850}, {400, 100}, 60);
    script->lvlTxt = Label(world, "LvlTxt", root, {0, 550}, {800, 140}, 100);

    parts.play = MakeButton(world, "PlayButton", root, {0, -500}, {600, 180}, kButtonGreen);
    script->playTxt = Caption(world, parts.play->transform, 70);
    parts.play->onClick.AddListener([] {
        if (LevelController::_Instance) LevelController::_Instance->StartTheGame();
    });

    parts.gift = MakeButton(world, "GiftButton", root, {-250, -150}, kButtonSize, kButtonBlue);
    script->giftBtn = parts.gift;
    script->filler = Gauge(world, "GiftGauge", parts.gift->transform, {0, -40}, {360, 30});
    script->boxCountTxt = Label(world, "BoxCountTxt", parts.gift->transform, {0, 20}, {400, 70}, 48);
    parts.gift->onClick.AddListener([] {
        if (GameController::_Instance) GameController::_Instance->ShowStand();
    });

    parts.findOne = MakeButton(world, "FindOneButton", root, {250, -150}, kButtonSize, kButtonBlue);
    script->findBtn = parts.findOne;
    script->findCountTxt = Caption(world, parts.findOne->transform, 48);
    parts.findOne->onClick.AddListener([] {
        if (LevelController::_Instance) LevelController::_Instance->StartFindOne();
    });
    return parts;
}

ProgressBarParts BuildProgressBar(World& world, Transform* parent) {
    ProgressBarParts parts;
    parts.holder = Rect(world, "ProgressBar", parent, {0, 700}, {900, 120}, false);
    GameObject* barObject = Rect(world, "Bar", parts.holder->transform, {0, 0}, {900, 120});
    auto* bar = barObject->AddComponent<LevelProgressBar>();
    parts.bar = bar;
    bar->filler = Gauge(world, "Track", barObject->transform, {0, 0}, kWideBarSize);
    bar->currentTxt = Label(world, "CurrentTxt", barObject->transform, {-410, 0}, {100, 100}, 56);
    bar->nextTxt = Label(world, "NextTxt", barObject->transform, {410, 0}, {100, 100}, 56);
    bar->bonusSticker = Label(world, "BonusSticker", barObject->transform, {410, 90}, {220, 70}, 40,
                              Localization::Get("bonusLevel"))
                            ->gameObject;
    bar->fruitSticker = Label(world, "FruitSticker", barObject->transform, {410, 90}, {220, 70}, 40,
                              Localization::Get("juiceLevel"))
                            ->gameObject;
    bar->bonusSticker->SetActive(false);
    bar->fruitSticker->SetActive(false);
    return parts;
}

GiftProgress* BuildGiftGauge(World& world, Transform* parent) {
    GameObject* go = Rect(world, "GiftProgress", parent, {-380, 560}, {240, 90}, false);
    auto* gift = go->AddComponent<GiftProgress>();
    gift->holder = Rect(world, "Holder", go->transform, {0, 0}, {240, 90});
    gift->fill = Gauge(world, "Gauge", gift->holder->transform, {0, 0}, {220, 40});
    return gift;
}

TimerScript* BuildTimer(World& world, Transform* parent) {
    GameObject* go = Rect(world, "Timer", parent, {0, 560}, {300, 110}, false);
    auto* timer = go->AddComponent<TimerScript>();
    auto* text = go->AddComponent<Text>();
    text->fontSize = 80;
    text->raycastTarget = false;
    timer->timerTxt = text;
    return timer;
}

CompletePanelParts BuildCompletePanel(World& world, Transform* parent) {
    CompletePanelParts parts;
    parts.panel = FullPanel(world, "LevelCompletePanel", parent, false);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<CompletePanel>();
    parts.script = script;
    Label(world, "Title", root, {0, 600}, {900, 160}, 100, Localization::Get("levelComplete"));

    GameObject* giftHolder = Rect(world, "GiftHolder", root, {0, 250}, {700, 200});
    script->giftHolder = giftHolder;
    script->filler = Gauge(world, "GiftGauge", giftHolder->transform, {0, -30}, {600, 50});
    script->percentTxt = Label(world, "PercentTxt", giftHolder->transform, {0, 50}, {600, 80}, 56);

    script->monetTxt = Label(world, "MonetTxt", root, {0, 0}, {600, 140}, 90);

    parts.triple = MakeButton(world, "TripleButton", root, {0, -300}, {600, 170}, kButtonGreen);
    script->x3Txt = Caption(world, parts.triple->transform, 70);
    OnClick(parts.triple, script, &CompletePanel::ShowAd);

    parts.collect = MakeButton(world, "CollectButton", root, {0, -520}, kButtonSize, kButtonGrey);
    Caption(world, parts.collect->transform, 56, Localization::Get("collect"));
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

        GameObject* moneyObject = FullPanel(world, "Money", tile->transform, false, false);
        ui->money = moneyObject;
        ui->moneyTxt = Caption(world, moneyObject->transform, 60);

        GameObject* objObject = FullPanel(world, "Obj", tile->transform, false, false);
        ui->obj = objObject;
        auto* picture = objObject->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        ui->objSprite = picture;

        GameObject* chestObject = FullPanel(world, "Chest", tile->transform, true, false);
        chestObject->AddComponent<Image>()->color = {0.7f, 0.45f, 0.2f, 1};
        OnClick(chestObject->AddComponent<Button>(), ui, &ChestUI::OpenChest);
        ui->chestBtn = chestObject;
        return tile;
    });
}

ChestPanelParts BuildChestPanel(World& world, Transform* parent) {
    ChestPanelParts parts;
    parts.panel = FullPanel(world, "KeyPanel", parent, false);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<ChestPanel>();
    parts.script = script;
    Label(world, "Title", root, {0, 800}, {900, 140}, 90, Localization::Get("keyChest"));

    GameObject* best = Rect(world, "BestPrize", root, {0, 560}, {300, 300});
    script->bestPrize = best;
    Label(world, "Title", best->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize"));
    auto* bestSprite = Rect(world, "BestSprite", best->transform, {0, 0}, {240, 240})->AddComponent<Image>();
    bestSprite->preserveAspect = true;
    bestSprite->raycastTarget = false;
    script->bestSprite = bestSprite;
    GameObject* bestMoney = Rect(world, "BestPrizeMoney", root, {0, 560}, {300, 300}, false);
    script->bestPrizeMoney = bestMoney;
    Label(world, "Title", bestMoney->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize"));
    Caption(world, bestMoney->transform, 90,
            GameMaster::GetDollarSign() + std::to_string(ChestPanel::kBestPrizeMoney));

    GameObject* holder = Rect(world, "ChestHolder", root, {0, -20}, {800, 800});
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = kChestCell;
    grid->spacing = kChestSpacing;
    grid->columns = kChestColumns;
    script->chestHolder = holder->transform;
    script->chestUITemplate = ChestTileTemplate();

    GameObject* keyRow = Rect(world, "KeyRow", root, {0, -560}, {500, 140});
    script->keyPanel = keyRow;
    for (int i = 0; i < kKeyIcons; ++i) {
        GameObject* key = Rect(world, "Key" + std::to_string(i), keyRow->transform,
                               {static_cast<float>(i - 1) * 150.0f, 0}, kKeyIconSize);
        auto* image = key->AddComponent<Image>();
        image->color = kGauge;
        image->raycastTarget = false;
        script->keys.push_back(key);
    }

    GameObject* buttons = Rect(world, "ButtonsPanel", root, {0, -620}, {900, 400}, false);
    script->buttonsPanel = buttons;
    parts.rvKey = MakeButton(world, "RVKeyButton", buttons->transform, {0, 80}, {600, 160}, kButtonGreen);
    Caption(world, parts.rvKey->transform, 56, Localization::Get("getKeys"));
    OnClick(parts.rvKey, script, &ChestPanel::RVKey);
    script->rvBtn = parts.rvKey->gameObject;
    parts.noThanks =
        MakeButton(world, "NoThanksButton", buttons->transform, {0, -110}, kButtonSize, kButtonGrey);
    Caption(world, parts.noThanks->transform, 50, Localization::Get("noThanks"));
    OnClick(parts.noThanks, script, &ChestPanel::NoThanks);
    script->noThanksBtn = parts.noThanks->gameObject;
    parts.done = MakeButton(world, "DoneButton", buttons->transform, {0, 0}, kButtonSize, kButtonGreen);
    Caption(world, parts.done->transform, 56, Localization::Get("done"));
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
    Caption(world, parts.claim->transform, 64, Localization::Get("claim"));
    parts.claim->onClick.AddListener([] {
        if (AdvertisementManager::_Instance) AdvertisementManager::_Instance->ShowReward("gift");
    });

    parts.continueButton = MakeButton(world, "ContinueButton", root, {0, -720}, kButtonSize, kButtonGrey);
    Caption(world, parts.continueButton->transform, 50, Localization::Get("continue"));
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
