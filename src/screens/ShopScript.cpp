#include "screens/ShopScript.h"

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/i18n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTween.h"
#include "platform/ui/Text.h"
#include "screens/Feedback.h"
#include "screens/ShopThemeScript.h"
#include "screens/ShopVIPScript.h"
#include "services/AdvertisementManager.h"
#include "state/GameMaster.h"

namespace {
constexpr int kPages = 2;
constexpr int kVipPage = 0;
constexpr int kThemePage = 1;
// Pages come in from the right and leave to the left, a page width apart.
constexpr glm::vec2 kPageEnter{600, 0};
constexpr glm::vec2 kPageShown{0, 0};
constexpr glm::vec2 kPageLeft{-600, 0};
constexpr float kPageDelay = 0.2f;
constexpr float kPageTime = 0.5f;
constexpr glm::vec2 kTitleEnter{-600, -174};
constexpr glm::vec2 kTitleShown{-180, -174};
constexpr float kTitleTime = 1.0f;

RectTransform* RectOf(const Ref<GameObject>& go) {
    return go ? dynamic_cast<RectTransform*>(go->transform) : nullptr;
}
}  // namespace

void ShopScript::OnEnable() {
    NextPanel(0);
    if (rvTxt) rvTxt->text = "+" + GameMaster::GetDollarSign() + std::to_string(kAdCoins);
    // The money changes only through the game controller, which writes this text; shown from the first
    // opening on, not only after the first change.
    if (moneyTxt) moneyTxt->text = GameMaster::GetDollarSign() + std::to_string(GameMaster::coin);
}

void ShopScript::NextPanel(int cnt) {
    if (next) {
        // A reward that arrives during a slide still has to recolour the prices.
        SetPages();
        return;
    }
    feedback::Play(&AudioManager::buttonSFX);
    feedback::Vibrate(TapticModel::medium);
    next = true;
    mode = mode + cnt < kPages ? mode + cnt : 0;
    if (mode == kVipPage) {
        if (VIPPanel) VIPPanel->SetActive(true);
        Panelouttro(RectOf(themePanel));
        PanelIntro(RectOf(VIPPanel));
        ChangeTxt("vip");
    } else if (mode == kThemePage) {
        if (themePanel) themePanel->SetActive(true);
        ChangeTxt("theme");
        PanelIntro(RectOf(themePanel));
        Panelouttro(RectOf(VIPPanel));
    }
    SetPages();
}

void ShopScript::SetPages() {
    if (themePanel)
        if (auto* page = themePanel->GetComponent<ShopThemeScript>()) page->SetAll();
    if (VIPPanel)
        if (auto* page = VIPPanel->GetComponent<ShopVIPScript>()) page->SetAll();
}

void ShopScript::AdMoney() {
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "shopMoney");
}

void ShopScript::PanelIntro(RectTransform* _rect) {
    if (!_rect) {
        // Without the page nothing would end the change.
        NextIter();
        return;
    }
    tween::Kill(_rect);
    _rect->SetAnchoredPosition(kPageEnter);
    const Ref<ShopScript> self(this);
    tween::AnchorPos(_rect, kPageShown, kPageTime)
        .SetDelay(kPageDelay)
        .SetEase(Ease::OutSine)
        .OnComplete([self] {
            if (self) self->NextIter();
        });
}

void ShopScript::Panelouttro(RectTransform* _rect) {
    if (!_rect) return;
    tween::Kill(_rect);
    GameObject* page = _rect->gameObject;
    // A page that is not in view (the one built waiting to the right, on the shop's first opening) goes
    // away at once: sliding it to the left would carry it across the page coming in.
    if (!page->activeSelf() || _rect->anchoredPosition() != kPageShown) {
        _rect->SetAnchoredPosition(kPageLeft);
        page->SetActive(false);
        return;
    }
    // Out of view a page is put away, so nothing of it shows beside the shop.
    const Ref<GameObject> gone(page);
    tween::AnchorPos(_rect, kPageLeft, kPageTime).SetEase(Ease::InSine).OnComplete([gone] {
        if (gone) gone->SetActive(false);
    });
}

void ShopScript::ChangeTxt(const std::string& txt) {
    if (!titleTxt) return;
    titleTxt->text = Localization::Get(txt);
    auto* rect = dynamic_cast<RectTransform*>(titleTxt->transform);
    if (!rect) return;
    tween::Kill(rect);
    rect->SetAnchoredPosition(kTitleEnter);
    tween::AnchorPos(rect, kTitleShown, kTitleTime).SetEase(Ease::OutBack);
}

void ShopScript::NextIter(const Object* /*_finished*/) {
    next = false;
}
