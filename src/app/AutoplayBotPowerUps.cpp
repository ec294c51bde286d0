#include "app/AutoplayBotPowerUps.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "powerups/PowerUpManager.h"

namespace {
// A button is there at once; a flying reward first pops up out of nothing.
constexpr int kNoticeButtonFrames = 30;
constexpr int kNoticeFlyerFrames = 75;
// A tap that has not taken the offer away by then missed, and the offer is tried again.
constexpr int kTapFrames = 10;

Button* Tappable(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    Button* b = go->GetComponent<Button>();
    return b && b->interactable ? b : nullptr;
}

std::string OfferName(const GameObject& go) {
    if (go.name == "MagnetButton") return "power-up magnet";
    if (go.name == "BombButton") return "power-up bomb";
    if (go.name == "HelperButton") return "power-up helper hand";
    return "power-up " + go.name;
}
}  // namespace

AutoplayBotPowerUps::AutoplayBotPowerUps(std::function<void(const std::string&)> report)
    : report_(std::move(report)) {}

void AutoplayBotPowerUps::Track(GameObject* go, std::string name, int noticeFrames) {
    if (!go) return;
    auto it = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.go.get() == go; });
    if (it == offers_.end()) {
        offers_.push_back(Offer{Ref<GameObject>(go), std::move(name), noticeFrames});
        it = offers_.end() - 1;
    }
    Offer& offer = *it;
    const bool shown = Tappable(go) != nullptr;
    if (offer.tappedFrames >= 0) {
        // Taken: the tap made it go away. Still there after a while: the tap missed.
        if (!shown) {
            ++used_;
            report_(offer.name + " " + where_);
            offer.tappedFrames = -1;
        } else if (++offer.tappedFrames > kTapFrames) {
            offer.tappedFrames = -1;
        }
    }
    offer.shownFrames = shown ? offer.shownFrames + 1 : 0;
}

void AutoplayBotPowerUps::Watch(const std::string& where) {
    where_ = where;
    PowerUpManager* pm = PowerUpManager::_Instance.get();
    if (!pm) return;
    for (const auto& p : pm->powerups)
        if (p) Track(p.get(), OfferName(*p), kNoticeButtonFrames);
    Track(pm->flyCoin.get(), "flying reward fly_coin", kNoticeFlyerFrames);
    Track(pm->flyKey.get(), "flying reward fly_key", kNoticeFlyerFrames);
    std::erase_if(offers_, [](const Offer& o) { return !o.go; });
}

Button* AutoplayBotPowerUps::OfferToTap() {
    for (Offer& offer : offers_) {
        if (offer.tappedFrames >= 0 || offer.shownFrames < offer.noticeFrames) continue;
        Button* b = Tappable(offer.go.get());
        if (!b) continue;
        offer.tappedFrames = 0;
        offer.shownFrames = 0;
        return b;
    }
    return nullptr;
}
