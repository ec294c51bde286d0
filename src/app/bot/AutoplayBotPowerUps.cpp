#include "app/bot/AutoplayBotPowerUps.h"

#include <algorithm>

#include "content/ButtonNames.h"
#include "platform/android/AdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "powerups/FlyingObject.h"
#include "powerups/PowerUpManager.h"

namespace {
namespace buttonName = content::buttonName;
// A button is there at once; a flying reward first pops up out of nothing.
constexpr int kNoticeButtonFrames = 30;
constexpr int kNoticeFlyerFrames = 75;
// Frames after a tap, counted while no ad is on screen, by which its reward has come if it is to come:
// the verdict of a watched ad may follow its close by a few frames. Past them the tap got nothing (it
// missed, no ad was ready, or the ad was left unwatched).
constexpr int kGrantFrames = 90;
// A tap that got nothing is not tried again at once: the game has just said no.
constexpr int kRestFrames = 300;

// The level's offers: the button's name (none for a flying reward), the report's name, the reward mode.
struct Kind {
    const char* button;
    const char* name;
    const char* mode;
};
constexpr Kind kKinds[] = {
    {buttonName::kMagnet, "power-up magnet", "magnet"},
    {buttonName::kBomb, "power-up bomb", "bomb"},
    {buttonName::kHelper, "power-up helper hand", "helperHand"},
    {nullptr, "flying reward fly_coin", "fly_coin"},
    {nullptr, "flying reward fly_key", "fly_key"},
};

template <class Match>
const Kind* Find(Match match) {
    const Kind* k = std::find_if(std::begin(kKinds), std::end(kKinds), match);
    return k == std::end(kKinds) ? nullptr : k;
}

Button* Tappable(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    Button* b = go->GetComponent<Button>();
    return b && b->interactable ? b : nullptr;
}

bool AdShowing() {
    const AdSdk* sdk = AdSdk::Current();
    return sdk && sdk->Screen().showing();
}
}  // namespace

AutoplayBotPowerUps::AutoplayBotPowerUps(std::function<void(const std::string&)> report)
    : report_(std::move(report)) {}

void AutoplayBotPowerUps::Hear(PowerUpManager& pm) {
    if (heardFrom_.get() == &pm) return;  // a new scene brings a new manager
    heardFrom_ = &pm;
    granted_ = pm.rewardGranted.Subscribe([this](const std::string& mode) { Granted(mode); });
}

void AutoplayBotPowerUps::Granted(const std::string& mode) {
    const Kind* kind = Find([&](const Kind& k) { return mode == k.mode; });
    if (!kind) return;  // not one of the level's offers
    ++used_;
    report_(std::string(kind->name) + " " + where_);
    for (Offer& offer : offers_)
        if (offer.mode == mode) offer.tappedFrames = -1;
}

void AutoplayBotPowerUps::Track(GameObject* go, std::string name, std::string mode, int noticeFrames) {
    if (!go) return;
    auto it = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.go.get() == go; });
    if (it == offers_.end()) {
        offers_.push_back(Offer{Ref<GameObject>(go), std::move(name), std::move(mode), noticeFrames});
        it = offers_.end() - 1;
    }
    Offer& offer = *it;
    const bool shown = Tappable(go) != nullptr;
    if (offer.restFrames > 0) --offer.restFrames;
    // While an ad is on screen the verdict is still to come.
    if (offer.tappedFrames >= 0 && !AdShowing()) {
        if (++offer.tappedFrames > kGrantFrames) {
            report_("tap got nothing: " + offer.name + " " + where_);
            offer.tappedFrames = -1;
            offer.restFrames = kRestFrames;
        }
    }
    offer.shownFrames = shown ? offer.shownFrames + 1 : 0;
}

void AutoplayBotPowerUps::Watch(const std::string& where) {
    where_ = where;
    PowerUpManager* pm = PowerUpManager::_Instance.get();
    if (!pm) return;
    Hear(*pm);
    for (const auto& p : pm->powerups) {
        if (!p) continue;
        if (const Kind* kind = Find([&](const Kind& k) { return k.button && p->name == k.button; }))
            Track(p.get(), kind->name, kind->mode, kNoticeButtonFrames);
    }
    for (const Ref<GameObject>* flyer : {&pm->flyCoin, &pm->flyKey}) {
        const FlyingObject* fly = *flyer ? (*flyer)->GetComponent<FlyingObject>() : nullptr;
        if (!fly) continue;
        const std::string mode(FlyModelName(fly->model));
        if (const Kind* kind = Find([&](const Kind& k) { return mode == k.mode; }))
            Track(flyer->get(), kind->name, kind->mode, kNoticeFlyerFrames);
    }
    std::erase_if(offers_, [](const Offer& o) { return !o.go; });
}

Button* AutoplayBotPowerUps::OfferToTap() {
    for (Offer& offer : offers_) {
        if (offer.tappedFrames >= 0 || offer.restFrames > 0 || offer.shownFrames < offer.noticeFrames)
            continue;
        Button* b = Tappable(offer.go.get());
        if (!b) continue;
        offer.tappedFrames = 0;
        offer.shownFrames = 0;
        return b;
    }
    return nullptr;
}
