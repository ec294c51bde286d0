/*
 * Switches a shop tile between its four looks and takes payment for it. Each state setter first
 * hides all four controls through AllOff, then shows its own and eases the picture to the matching
 * size. Pay changes coins but not the look, so the caller must set the new state afterwards.
 */
#include "screens/ShopPiece.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/Feedback.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kPlainScale = 1.0f;
constexpr float kMarkedScale = 1.3f;
constexpr float kScaleTime = 0.5f;

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

bool ShopPiece::Pay() {
    // Having exactly the price is enough.
    if (GameMaster::coin < price) {
        feedback::Play(&AudioManager::wrongSFX);
        feedback::Vibrate(TapticModel::error);
        return false;
    }
    if (GameController::_Instance) GameController::_Instance->SpendMoney(price);
    feedback::Play(&AudioManager::bonusTimeSFX);
    return true;
}

void ShopPiece::AllOff() {
    Show(buyBtn, false);
    Show(selectBtn, false);
    Show(ownedBtn, false);
    Show(selected, false);
}

void ShopPiece::SetPrice() {
    AllOff();
    Show(buyBtn, true);
    if (buyTxt) buyTxt->text = GameMaster::GetDollarSign() + std::to_string(price);
    // Same test as in Pay, made once here: after the coins change, SetPrice must run again to
    // refresh the tint.
    if (buyBtnSprite) buyBtnSprite->color = GameMaster::coin < price ? offColor : glm::vec4(1.0f);
    SetScale(kPlainScale);
}

void ShopPiece::SetOwned() {
    AllOff();
    Show(ownedBtn, true);
    SetScale(kMarkedScale);
}

void ShopPiece::SetSelect() {
    AllOff();
    Show(selectBtn, true);
    SetScale(kPlainScale);
}

void ShopPiece::SetSelected() {
    AllOff();
    Show(selected, true);
    SetScale(kMarkedScale);
}

void ShopPiece::SetScale(float _size) {
    if (!mainSprite) return;
    Transform* picture = mainSprite->transform;
    // A slide still running would pull the picture towards the former state's size.
    tween::Kill(picture);
    tween::Scale(picture, _size, kScaleTime).SetEase(Ease::OutBack);
}
