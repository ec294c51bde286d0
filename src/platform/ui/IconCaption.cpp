/*
 * Places leading icons, caption and trailing icons as one centred row. Arrange adds up the icons'
 * widths, fits the caption to what is left, then walks a cursor from the row's left end and places
 * each part in turn. The words, room and font size of the last layout are kept so that an
 * unchanged frame returns early.
 */
#include "platform/ui/IconCaption.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {
bool Takes(const Ref<RectTransform>& icon) {
    return icon && icon->gameObject->activeSelf();
}
}  // namespace

void IconCaption::Arrange() {
    auto* box = dynamic_cast<RectTransform*>(transform);
    if (!box) return;
    Text* text = caption.get();
    const glm::vec2 room = box->rect().size;
    const std::string words = text ? text->text : std::string();
    const float size = text ? text->fontSize : 0.0f;
    // Icons, gap, padding and text effects are not compared here; after changing one of those,
    // call Invalidate.
    if (laid_ && words == laidText_ && room == laidRoom_ && size == laidSize_) return;
    laid_ = true;
    laidText_ = words;
    laidRoom_ = room;
    laidSize_ = size;

    float icons = 0;
    int parts = 0;
    for (const auto* side : {&before, &after})
        for (const Ref<RectTransform>& icon : *side)
            if (Takes(icon)) {
                icons += icon->rect().width() * std::abs(icon->localScale().x);
                ++parts;
            }
    const bool hasWords = text && !words.empty();
    if (hasWords) ++parts;
    // A room of 400 with padding 24, gap 12 and one icon of 60 leaves 400 - 48 - 60 - 12 = 280 for
    // the words.
    const float free =
        std::max(0.0f, room.x - 2 * padding - icons - gap * static_cast<float>(std::max(0, parts - 1)));

    float wordsWidth = 0;
    auto* textRect = text ? dynamic_cast<RectTransform*>(text->transform) : nullptr;
    if (hasWords && textRect) {
        const float rim = 2 * text->effects.outlineWidth;
        const FittedText fitted = TextLayout::Fit(*text, {free, room.y});
        // One unit over the drawn width, so fitting again to this rectangle gives the same lines.
        wordsWidth = std::min(free, fitted.extent.x + rim + 1.0f);
    }
    const float total = icons + wordsWidth + gap * static_cast<float>(std::max(0, parts - 1));
    // Anchored at the rectangle's middle, each part's pivot placed in its slot.
    float x = -total / 2;
    auto place = [&](RectTransform* r, float width, float y) {
        const float height = r->rect().height() * std::abs(r->localScale().y);
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // The pivot term centres the part on y: one 40 high with its pivot at the bottom goes to y
        // - 20.
        r->SetAnchoredPosition({x + width * r->pivot().x, y + height * (r->pivot().y - 0.5f)});
        x += width + gap;
    };
    for (const Ref<RectTransform>& icon : before)
        if (Takes(icon)) place(icon.get(), icon->rect().width() * std::abs(icon->localScale().x), iconRaise);
    if (hasWords && textRect) {
        textRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // With both anchors on one point the size delta is the size itself. It is set before
        // place, which reads the height.
        textRect->SetSizeDelta({wordsWidth, room.y});
        place(textRect, wordsWidth, 0);
    }
    for (const Ref<RectTransform>& icon : after)
        if (Takes(icon)) place(icon.get(), icon->rect().width() * std::abs(icon->localScale().x), iconRaise);
}
