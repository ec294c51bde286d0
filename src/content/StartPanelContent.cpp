#include "content/PanelsContent.h"

#include "content/ButtonNames.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include <glm/vec2.hpp>
#include <utility>

#include "fx/StateLook.h"
#include "level/LevelController.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/StartPanelScript.h"
#include "screens/WindowManager.h"
#include "state/GameController.h"

namespace content {
namespace {
using namespace palette;
// Half the reference canvas's height: what is authored from its centre and held to its top edge.
constexpr float kReferenceHalfHeight = 960;
// The gift and find-one buttons of the start panel, side by side.
constexpr glm::vec2 kOfferSize{460, 150};
// "Find one" and "Unlocks at level 5" beside the glass; the longer one shrinks or wraps to fit.
constexpr float kOfferFont = 50;
constexpr float kOfferFloor = 0.8f;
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

    parts.play = MakeButton(world, buttonName::kPlay, root, {0, -500}, {600, 180}, kGreen, "play");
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

    parts.findOne = MakeButton(world, buttonName::kFindOne, root, {250, -150}, kOfferSize, kBlue, "search");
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

}  // namespace content
