/*
 * Builds the HUD's gift gauge: a bar with a gift icon over its left end, both under one holder
 * owned by a GiftProgress. One fullness test drives both the holder's pulse and the bar's colour,
 * so the two change together.
 */
#include "content/PanelsContent.h"

#include "content/HudLayout.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include "fx/StateLook.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "screens/GiftProgress.h"

namespace content {
namespace {
using namespace palette;
}  // namespace

GiftProgress* BuildGiftGauge(World& world, Transform* parent) {
    // Centred at 30 + 240 / 2 = 150, which puts the gauge's left edge at the HUD inset.
    GameObject* go =
        InHudRow(world, "GiftProgress", parent, 0, kHudInset + kGiftGaugeSize.x / 2, kGiftGaugeSize, false);
    auto* gift = go->AddComponent<GiftProgress>();
    gift->holder = UiRect(world, "Holder", go->transform, {0, 0}, kGiftGaugeSize);
    gift->fill = Gauge(world, "Gauge", gift->holder->transform, {20, 0}, {kGiftGaugeSize.x - 50, 40});
    UiIcon(world, "Gift", gift->holder->transform, {-kGiftGaugeSize.x / 2 + 30, 4}, 80, "gift");
    // A full gauge turns green and breathes: the gift waits at the stand.
    const Ref<Image> fill(gift->fill.get());
    // The threshold sits just under 1 so float rounding can't keep a full bar from counting; an
    // empty Ref reads as not full.
    auto full = [fill] { return fill && fill->fillAmount() >= 0.999f; };
    PulseWhile(gift->holder.get(), full);
    auto* colour = gift->holder->AddComponent<StateLook>();
    colour->state = full;
    colour->apply = [fill](bool isFull) {
        if (fill) fill->color = isFull ? kGaugeFull : kGauge;
    };
    return gift;
}

}  // namespace content
