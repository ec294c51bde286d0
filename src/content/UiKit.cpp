/*
 * Builds interface objects by layering components on two primitives: UiRect places a rectangle of
 * a given size, and UiLayer stretches one over its parent. Labels, icons, buttons, panels and
 * money chips start from one of these and add Image, Text, Button or motion. Rounded pictures and
 * icon rows measure the object through SizeOf while being built, so a rectangle needs its size
 * before they are added. Word art can be lettered ahead on a background thread; UiWordArtAhead and
 * UiWordArt share a single slot for it.
 */
#include "content/UiKit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/IconSet.h"
#include "fx/CheckBlurBG.h"
#include "fx/NumberTicker.h"
#include "fx/PanelMotion.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconCaption.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {
// Rounded pictures get enough pixels for their corners on a 1440-wide screen, but no more than a modest
// texture for a big card.
constexpr float kMostRoundedPixels = 700;
constexpr float kRoundedDetail = 1.4f;
constexpr float kLeastRoundedDetail = 0.4f;
constexpr float kCardCorner = 48;
// A button's corner is this part of its height; its lip this part, at most kMostLip units.
constexpr float kButtonCorner = 0.34f;
constexpr float kButtonLip = 0.09f;
constexpr float kMostLip = 16;
constexpr float kPressedScale = 0.93f;
constexpr glm::vec4 kPressedColour{0.8f, 0.8f, 0.82f, 1};
// An icon beside a caption takes this part of the button's height.
constexpr float kIconShare = 0.78f;
constexpr float kCaptionRim = 4;
// A caption's row with its icons: kept this part of the button's height from its ends, with this part
// between neighbours; icons art sits a little high of the words' middle.
constexpr float kRowPadding = 0.16f;
constexpr float kRowGap = 0.08f;
constexpr float kIconRaise = 3;
constexpr glm::vec4 kFrost{0.9f, 0.88f, 1.0f, 1.0f};

// The dim behind panels as newer devices draw it: the scene behind frosted toward a cool lilac. Shared, so
// every panel's dim is the same material.
std::shared_ptr<Material> FrostMaterial() {
    // Created on the first call and kept for the rest of the run; changing a property on it
    // changes every panel that holds it.
    static const std::shared_ptr<Material> frost = Material::Create("UI/BlurBG", kFrost);
    return frost;
}

// Returns the label it was given, so callers can add, set up and return a Text in one expression.
// Turning raycastTarget off lets a caption that covers a button leave the press to the button.
Text* Configure(Text* label, float fontSize, const std::string& text, glm::vec4 colour) {
    label->fontSize = fontSize;
    label->text = text;
    label->color = colour;
    label->raycastTarget = false;
    return label;
}

// Prefers the laid-out size, but an object just created may not have one yet; then the size delta
// stands in, raised to at least 1 on each axis so that no caller works with a zero size. A delta
// of (0, 120) gives (1, 120). The object must have a RectTransform, since the cast is unchecked.
glm::vec2 SizeOf(const GameObject* go) {
    const auto* rect = static_cast<const RectTransform*>(go->transform);
    const glm::vec2 laid = rect->rect().size;
    return laid.x > 0 && laid.y > 0 ? laid : glm::max(rect->sizeDelta(), glm::vec2(1.0f));
}

}  // namespace

GameObject* UiRect(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, bool active) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    go->SetActive(active);
    return go;
}

GameObject* UiLayer(World& world, const std::string& name, Transform* parent, bool active, glm::vec4 shade) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform)->Stretch();
    // With alpha 0 no Image is added at all, so the layer neither draws nor catches the pointer.
    // UiPanel tells by the missing Image that there is nothing to frost.
    if (shade.a > 0) go->AddComponent<Image>()->color = shade;
    go->SetActive(active);
    return go;
}

GameObject* UiPanel(World& world, const std::string& name, Transform* parent, bool active, glm::vec4 shade) {
    // Made inactive whatever the caller asked for, so that the dim, its material and the motion
    // are all in place before the panel is first switched on below.
    GameObject* panel = UiLayer(world, name, parent, false, shade);
    if (auto* dim = panel->GetComponent<Image>()) {
        // The frosted dim of newer devices; older ones draw the plain shade (CheckBlurBG drops it).
        dim->material = FrostMaterial();
        panel->AddComponent<CheckBlurBG>();
    }
    panel->AddComponent<PanelMotion>();
    panel->SetActive(active);
    return panel;
}

// Also works for a panel that UiPanel did not make: it gets a PanelMotion on first use, and later
// calls return that same one.
PanelMotion* UiPanelMotion(GameObject* panel) {
    auto* motion = panel->GetComponent<PanelMotion>();
    return motion ? motion : panel->AddComponent<PanelMotion>();
}

Text* UiLabel(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
              float fontSize, const std::string& text, glm::vec4 colour) {
    return Configure(UiRect(world, name, parent, position, size)->AddComponent<Text>(), fontSize, text,
                     colour);
}

Text* UiCaption(World& world, Transform* parent, float fontSize, const std::string& text, glm::vec4 colour) {
    return Configure(UiLayer(world, "Text", parent, true)->AddComponent<Text>(), fontSize, text, colour);
}

void UiStandOut(Text* text, float rimWidth) {
    text->face = TextFace::Display;
    text->effects.outlineColor = palette::kTextRim;
    text->effects.outlineWidth = rimWidth;
    text->effects.shadowColor = palette::kTextShadow;
    // Shadow offset and softness both follow the rim, so a wider rim still has its shadow showing
    // beyond it: a rim of 4 gives an offset of 4.
    text->effects.shadowOffset = {0, rimWidth};
    text->effects.shadowSoftness = rimWidth;
}

void UiPlain(Text* text) {
    text->face = TextFace::Plain;
}

std::shared_ptr<Sprite> UiRoundedSprite(glm::vec2 size, float corner, float lip) {
    // Detail falls as the longer side grows, to hold the picture near kMostRoundedPixels. A
    // 400-unit side would give 1.75 and is held to 1.4; 1000 units give 0.7; 1920 units would give
    // 0.36 and are raised to 0.4, so a very long side may pass the pixel limit a little.
    const float detail =
        std::clamp(kMostRoundedPixels / std::max(size.x, size.y), kLeastRoundedDetail, kRoundedDetail);
    return RoundedSprite(size, corner, lip, detail);
}

Image* UiRoundedImage(GameObject* go, glm::vec4 colour, float lip) {
    auto* image = go->AddComponent<Image>();
    // Measured once, here. Resizing the object later stretches the same sprite and does not choose
    // a new corner.
    const glm::vec2 size = SizeOf(go);
    // One small picture for each corner size (and a button's height), its middle stretched: crisp at
    // any size.
    image->sprite = SlicedRoundedSprite(
        size, lip > 0 ? size.y * kButtonCorner : std::min(kCardCorner, size.y / 2), lip, kRoundedDetail);
    image->type = Image::Type::Sliced;
    image->color = colour;
    return image;
}

Image* UiIcon(World& world, const std::string& name, Transform* parent, glm::vec2 position, float size,
              const std::string& icon) {
    auto* image = UiRect(world, name, parent, position, {size, size})->AddComponent<Image>();
    image->sprite = IconSprite(icon, size);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// The icon is made at the centre because the row decides its place. Repeated calls append, so
// icons follow the caption in the order they were added. If the button already has a row, that row
// keeps its own caption and the one passed here is ignored.
Image* UiRightIcon(World& world, Button* button, Text* caption, const std::string& icon, float size) {
    Image* image = UiIcon(world, "Right" + icon, button->transform, {0, 0}, size, icon);
    IconCaption* row = UiIconRow(button->gameObject, caption);
    row->after.emplace_back(static_cast<RectTransform*>(image->transform));
    // The row may have been laid out before this icon joined it, so it has to be told to do so
    // again.
    row->Invalidate();
    return image;
}

IconCaption* UiIconRow(GameObject* go, Text* caption) {
    auto* row = go->GetComponent<IconCaption>();
    if (!row) {
        row = go->AddComponent<IconCaption>();
        row->caption = caption;
        // Spacing is taken from the height when the row is first made: a 100-unit button gets 16
        // units of padding and a gap of 8. An existing row is returned unchanged, even if the
        // button has been resized since.
        const float height = SizeOf(go).y;
        row->padding = height * kRowPadding;
        row->gap = height * kRowGap;
        row->iconRaise = kIconRaise;
    }
    return row;
}

void UiPressFeel(Button* button) {
    button->pressedScale = kPressedScale;
    button->pressedColor = kPressedColour;
}

UiControl UiButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& caption, float fontSize,
                   std::function<void()> onClick, glm::vec4 captionColour, const std::string& icon) {
    GameObject* go = UiRect(world, name, parent, position, size);
    // The lip grows with the height up to its limit: 100 units give 9, while 200 would give 18 and
    // are held to 16. Being above zero, it also makes UiRoundedImage use the button's corner.
    UiRoundedImage(go, colour, std::min(kMostLip, size.y * kButtonLip));
    auto* button = go->AddComponent<Button>();
    UiPressFeel(button);
    UiControl control;
    control.button = button;
    control.caption = UiCaption(world, go->transform, fontSize, caption, captionColour);
    UiStandOut(control.caption, kCaptionRim);
    if (!icon.empty()) {
        const float side = size.y * kIconShare;
        const bool alone = caption.empty();
        // Without a caption no row is made, so this raised centre is where the icon stays. With a
        // caption the icon goes in front of it in the row.
        control.icon = UiIcon(world, "Icon", go->transform, {0, kIconRaise}, side, icon);
        if (!alone)
            UiIconRow(go, control.caption)
                ->before.emplace_back(static_cast<RectTransform*>(control.icon->transform));
    }
    // An empty function is not registered, so a caller may pass nullptr and add its listener later
    // through the returned button.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return control;
}

namespace {

// Lengths are set in canvas units, then converted to the picture's pixels in one step at the end.
// The shadow drops 1.2 times the rim, so a rim of 10 gives an offset of 12.
TextEffects WordArtEffects(float rimWidth, float pixelsPerUnit) {
    TextEffects fx;
    fx.outlineColor = palette::kTextRim;
    fx.outlineWidth = rimWidth;
    fx.shadowColor = palette::kTextShadow;
    fx.shadowOffset = {0, rimWidth * 1.2f};
    fx.shadowSoftness = rimWidth;
    return fx.Scaled(pixelsPerUnit);
}

// Both the background job and the direct path letter through here, so a picture made ahead looks
// the same as one made on demand.
TextImage LetterWordArt(TextRasterizer& fonts, const std::vector<TextLine>& lines, glm::vec4 colour,
                        float rimWidth, float pixelsPerUnit) {
    return fonts.Render(lines, pixelsPerUnit, colour, TextAlignment::Center, 1.0f, TextFace::Display,
                        WordArtEffects(rimWidth, pixelsPerUnit));
}

// Joins everything that shapes the picture. The separator keeps neighbours apart: without it the
// words "A1" at size 2 and "A" at size 12 would give the same key. A new parameter that changes
// the look must be added here too, or a stale picture could be taken.
std::string WordArtKey(const std::string& richText, float fontSize, glm::vec4 colour, float rimWidth,
                       float pixelsPerUnit) {
    std::string key = richText;
    for (float v : {fontSize, colour.r, colour.g, colour.b, colour.a, rimWidth, pixelsPerUnit})
        key += '\x1f' + std::to_string(v);
    return key;
}

// The picture lettered ahead, until a UiWordArt takes it.
struct WordArtAhead {
    // Written before the job starts and not changed after, so it can be compared without touching
    // the image.
    std::string key;
    TextImage image;  // written on the background thread; read after TextRasterizer::Shared() waited for it
};
// Holds one picture at a time, and a newer request replaces the older. There is no lock on the
// pointer, so UiWordArtAhead and UiWordArt must be called from the same thread.
std::shared_ptr<WordArtAhead> gWordArtAhead;

}  // namespace

std::shared_ptr<Sprite> UiWordArt(const std::string& richText, float fontSize, glm::vec4 colour,
                                  float rimWidth, float pixelsPerUnit) {
    if (!IconsPainted()) return Sprite::Create("words/" + richText);
    // Must come before the picture made ahead is read, because this call waits for the background
    // thread to finish writing it.
    TextRasterizer& fonts = TextRasterizer::Shared();
    TextImage image;
    if (gWordArtAhead &&
        gWordArtAhead->key == WordArtKey(richText, fontSize, colour, rimWidth, pixelsPerUnit)) {
        image = std::move(gWordArtAhead->image);
        // The pixels have been moved out, so the slot is emptied; asking for the same words again
        // letters them afresh. A request that doesn't match leaves the slot for a later one.
        gWordArtAhead.reset();
    } else {
        image = LetterWordArt(fonts, Text::Parse(richText, fontSize), colour, rimWidth, pixelsPerUnit);
    }
    if (image.empty()) return Sprite::Create("words/" + richText);
    auto texture = std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
    texture->repeat = false;
    // Dividing by the same pixelsPerUnit brings the sprite back to canvas size: 280 pixels at 1.4
    // make 200 units.
    auto sprite = Sprite::Create(std::move(texture), pixelsPerUnit);
    sprite->name = "words/" + richText;
    return sprite;
}

void UiWordArtAhead(const std::string& richText, float fontSize, glm::vec4 colour, float rimWidth,
                    float pixelsPerUnit) {
    auto ahead = std::make_shared<WordArtAhead>();
    ahead->key = WordArtKey(richText, fontSize, colour, rimWidth, pixelsPerUnit);
    gWordArtAhead = ahead;
    // The words are parsed here on the calling thread, and the job captures only copies. Its own
    // shared pointer keeps the result alive even if the slot is replaced while it is still
    // lettering.
    TextRasterizer::UseAside([ahead, lines = Text::Parse(richText, fontSize), colour, rimWidth,
                              pixelsPerUnit](TextRasterizer& fonts) {
        ahead->image = LetterWordArt(fonts, lines, colour, rimWidth, pixelsPerUnit);
    });
}

Text* UiTicker(World& world, Text* source, bool countFromZero) {
    GameObject* shown = UiLayer(world, "Shown", source->transform, true);
    auto* text = Configure(shown->AddComponent<Text>(), source->fontSize, source->text, source->color);
    auto* ticker = shown->AddComponent<NumberTicker>();
    ticker->source = source;
    ticker->fromZeroOnEnable = countFromZero;
    // Only the source's Text component is switched off, not its object: the ticker lives on a
    // child, which would vanish with it. The source still takes new text, and the Text returned is
    // the visible copy.
    source->SetEnabled(false);
    return text;
}

UiMoneyParts UiMoney(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                     glm::vec2 size, float fontSize, bool chip, bool countFromZero) {
    UiMoneyParts parts;
    parts.chip = UiRect(world, name, parent, position, size);
    if (chip) UiRoundedImage(parts.chip, palette::kChip)->raycastTarget = false;
    // For a 300 by 100 chip the coin is 90 wide and centred at -100.5, so it spans -145.5 to
    // -55.5. The amount is centred at 49.5 and 192 wide, from -46.5 to 145.5, which leaves 9 units
    // between them and equal margins at the ends.
    const float coin = size.y * 0.9f;
    UiIcon(world, "Coin", parts.chip->transform, {-size.x / 2 + coin * 0.55f, 0}, coin, "coin");
    parts.text = UiLabel(world, "Amount", parts.chip->transform, {coin * 0.55f, 0},
                         {size.x - coin * 1.2f, size.y}, fontSize, "", palette::kWhite);
    UiStandOut(parts.text, 4);
    UiTicker(world, parts.text, countFromZero);
    return parts;
}

}  // namespace content
