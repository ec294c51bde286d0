#include "fx/CoinFlight.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

#include "fx/NumberTicker.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// The coins burst out from where they were won, each its own way, before they turn for the chip: a
// fixed fan (the golden angle between neighbours), so no two flights differ and no random draw is used.
constexpr float kGoldenAngle = 2.39996323f;
constexpr float kBurst = 260;
constexpr float kBurstGrowth = 25;
// The chip swells a little as each coin lands and settles back at this rate a second.
constexpr float kBump = 0.14f;
constexpr float kBumpDecay = 6;
// The coins grow as they leave and shrink into the chip.
constexpr float kLaunchScale = 1.25f;
constexpr float kLandScale = 0.6f;

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}
}  // namespace

void CoinFlight::Awake() {
    _Instance = this;
}

void CoinFlight::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

void CoinFlight::OnDisable() {
    Finish();
    count_ = landed_ = 0;
    SetActive(chip, false);
}

void CoinFlight::Pay(const Transform* from, long long before, long long after, Place place) {
    if (CoinFlight* flight = _Instance.get(); flight && flight->gameObject->activeInHierarchy())
        flight->Fly(from, before, after, place);
}

void CoinFlight::PlaceChip(Place place) {
    auto* rect = chip ? dynamic_cast<RectTransform*>(chip->transform) : nullptr;
    if (!rect) return;
    if (!homeKept_) {
        homeKept_ = true;
        chipHome_ = rect->anchoredPosition();
    }
    rect->SetAnchoredPosition(chipHome_);
    const Transform* spot = place == Place::Bar    ? barSpot.get()
                            : place == Place::Menu ? menuSpot.get()
                                                   : nullptr;
    if (spot) rect->SetAnchoredPosition(chipHome_ + Local(*spot) - Local(*rect));
}

glm::vec2 CoinFlight::Local(const Transform& t) const {
    return glm::vec2(transform->InverseTransformPoint(t.position()));
}

void CoinFlight::Show(long long value) {
    shown_ = value;
    Text* text = counter.get();
    if (!text) return;
    std::string head, tail;
    long long old = 0;
    if (!NumberTicker::Split(text->text, head, old, tail)) head.clear(), tail.clear();
    text->text = head + std::to_string(value) + tail;
}

void CoinFlight::Fly(const Transform* from, long long before, long long after, Place place) {
    // A payment during a flight: the last one lands at once and the chip goes on from there.
    Finish();
    if (after <= before || !chip) return;
    from_ = from ? Local(*from) : glm::vec2(0.0f);
    before_ = before;
    after_ = after;
    const long long wanted = (after - before) / std::max(1, coinWorth);
    count_ = static_cast<int>(
        std::min(std::max<long long>(wanted, fewestCoins), static_cast<long long>(coins.size())));
    landed_ = 0;
    elapsed_ = 0;
    hiddenAt_ = -1;
    PlaceChip(place);
    if (!chip || !chip->activeSelf()) {
        Show(before);
        SetActive(chip, true);
    }
    if (count_ == 0) {
        Show(after);
        hiddenAt_ = holdTime;
    }
}

void CoinFlight::Finish() {
    for (const Ref<RectTransform>& coin : coins)
        if (coin && coin->gameObject->activeSelf()) coin->gameObject->SetActive(false);
    if (landed_ < count_) {
        landed_ = count_;
        Show(after_);
        hiddenAt_ = elapsed_ + holdTime;
    }
}

glm::vec2 CoinFlight::CoinAt(int i, float u) const {
    const float angle = static_cast<float>(i) * kGoldenAngle;
    const float reach = kBurst + kBurstGrowth * static_cast<float>(i);
    const glm::vec2 out = from_ + reach * glm::vec2(std::cos(angle), std::sin(angle));
    const glm::vec2 to = target ? Local(*target) : glm::vec2(0.0f);
    // Out along the fan, then in to the chip: a quadratic curve, quick to leave and quick to land.
    const float s = u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    const float a = 1 - s;
    return a * a * from_ + 2 * a * s * out + s * s * to;
}

void CoinFlight::Update() {
    // Idle between payments: nothing to move.
    if (!chip || !chip->activeSelf()) return;
    const float dt = Time::deltaTime;
    elapsed_ += dt;
    bump_ = std::max(0.0f, bump_ - dt * kBumpDecay);
    if (const glm::vec3 swell(1 + kBump * bump_, 1 + kBump * bump_, 1);
        chip->transform->localScale() != swell)
        chip->transform->SetLocalScale(swell);
    for (int i = landed_; i < count_; ++i) {
        RectTransform* coin = coins[static_cast<size_t>(i)].get();
        const float u = (elapsed_ - static_cast<float>(i) * stagger) / std::max(1e-3f, flyTime);
        if (u < 0) continue;
        if (u >= 1) {
            // They land in the order they left: the flight is the same for each, only later.
            if (coin) coin->gameObject->SetActive(false);
            ++landed_;
            Show(landed_ == count_ ? after_ : before_ + (after_ - before_) * landed_ / std::max(1, count_));
            bump_ = 1;
            if (landed_ == count_) hiddenAt_ = elapsed_ + holdTime;
            continue;
        }
        if (!coin) continue;
        if (!coin->gameObject->activeSelf()) coin->gameObject->SetActive(true);
        coin->SetAnchoredPosition(CoinAt(i, u));
        const float size = kLaunchScale + (kLandScale - kLaunchScale) * u;
        coin->SetLocalScale({size, size, 1});
    }
    if (hiddenAt_ >= 0 && elapsed_ >= hiddenAt_) {
        hiddenAt_ = -1;
        count_ = landed_ = 0;
        SetActive(chip, false);
    }
}
