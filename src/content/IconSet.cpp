#include "content/IconSet.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/json/CheckedJson.h"
#include "platform/log/Debug.h"
#include "platform/loop/Context.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

using nlohmann::json;
using namespace checked;

namespace content {
namespace {

// ReadShape tries each of these names as a key of the shape's object. A new kind needs a row here,
// its count in ParamsOf and its name in the CheckKeys list of ReadShape; without the last, its key
// is not among the allowed ones.
constexpr std::pair<std::string_view, IconShape::Kind> kKinds[] = {
    {"circle", IconShape::Kind::Circle},   {"ring", IconShape::Kind::Ring},
    {"ellipse", IconShape::Kind::Ellipse}, {"rect", IconShape::Kind::Rect},
    {"line", IconShape::Kind::Line},       {"polygon", IconShape::Kind::Polygon},
    {"arc", IconShape::Kind::Arc},
};
// How many numbers each kind takes (a polygon: at least six, in pairs).
size_t ParamsOf(IconShape::Kind kind) {
    switch (kind) {
        case IconShape::Kind::Circle:
            return 3;
        case IconShape::Kind::Ring:
        case IconShape::Kind::Ellipse:
            return 4;
        case IconShape::Kind::Rect:
        case IconShape::Kind::Line:
            return 5;
        case IconShape::Kind::Arc:
            return 6;
        // ReadShape does not compare this zero with anything: polygons have their own test there.
        case IconShape::Kind::Polygon:
            return 0;
    }
    return 0;
}
// Art stays near its box: anything far outside it is a slip of the pen.
constexpr float kReach = 200.0f;
constexpr int kMaxShapes = 64;
constexpr int kMaxRepeat = 36;
// The pictures are painted no larger than this many pixels a side.
constexpr int kMaxPixels = 1024;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
glm::vec4 HexColour(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "expected a colour such as \"#ffc93c\"");
    const std::string& s = value.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        Fail(where, "expected #rrggbb or #rrggbbaa, not " + Quoted(s));
    glm::vec4 c(1.0f);
    // Each step reads one pair of digits into one channel: "#ffc93c" gives 255, 201 and 60, so
    // about 1, 0.79 and 0.24. Seven characters end the loop after three pairs and leave alpha at
    // 1; nine give a fourth pair, which sets it.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) Fail(where, "not a hexadecimal colour: " + Quoted(s));
        c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
}

std::vector<float> Numbers(const json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "expected a list of numbers");
    std::vector<float> out;
    for (size_t i = 0; i < value.size(); ++i) {
        const float v = Number(value[i], where);
        // The limit is 400 either way, twice the reach, because one list mixes coordinates with
        // lengths and degrees: an arc that ends at 360 has to pass.
        if (std::fabs(v) > kReach * 2) Fail(where, "value " + value[i].dump() + " is far outside the box");
        out.push_back(v);
    }
    return out;
}

IconShape ReadShape(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    CheckKeys(value, where,
              {"circle", "ring", "ellipse", "rect", "line", "polygon", "arc", "fill", "round", "rotate",
               "about", "repeat", "cut"});
    IconShape s;
    int kinds = 0;
    // The loop goes on after a match so that the count sees every kind present: an object with
    // both "circle" and "ring" reaches 2, one with neither stays at 0, and both are refused below.
    // The contains test has to come before the lookup, since a const json object must not be
    // indexed with a key it lacks.
    for (const auto& [name, kind] : kKinds) {
        if (!value.contains(name)) continue;
        ++kinds;
        s.kind = kind;
        s.params = Numbers(value[std::string(name)], where + ": " + std::string(name));
        const size_t want = ParamsOf(kind);
        if (kind == IconShape::Kind::Polygon) {
            if (s.params.size() < 6 || s.params.size() % 2 != 0)
                Fail(where + ": polygon", "expected three points or more, as x, y pairs");
        } else if (s.params.size() != want) {
            Fail(where + ": " + std::string(name), "expected " + std::to_string(want) + " numbers");
        }
    }
    if (kinds != 1)
        Fail(where, "expected exactly one shape (circle, ring, ellipse, rect, line, polygon or arc)");
    s.cut = value.contains("cut") && value["cut"].is_boolean() && value["cut"].get<bool>();
    if (value.contains("cut") && !value["cut"].is_boolean()) Fail(where + ": cut", "expected true or false");
    // Read after `cut`, because only a painting shape must have a fill. A cut may carry one, but
    // it is not read and the colour stays at its default.
    if (!s.cut) s.colour = HexColour(Member(value, where, "fill"), where + ": fill");
    if (value.contains("round")) s.round = Number(value["round"], where + ": round");
    if (value.contains("rotate")) s.rotate = Number(value["rotate"], where + ": rotate");
    if (value.contains("about")) s.about = Vector<2>(value["about"], where + ": about", -kReach, kReach);
    if (value.contains("repeat")) s.repeat = WholeNumber(value["repeat"], where + ": repeat", 1, kMaxRepeat);
    return s;
}

IconStyle ReadStyle(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    CheckKeys(value, where, {"rim", "rimWidth", "shadow", "shadowOffset", "shadowSoftness", "shading"});
    // Starts from the defaults of IconStyle, so a document may set just the members it wants to
    // change. A colour given as #rrggbb is opaque: a shadow written that way loses the default
    // alpha of 0.3.
    IconStyle style;
    if (value.contains("rim")) style.rim = HexColour(value["rim"], where + ": rim");
    if (value.contains("rimWidth")) style.rimWidth = Number(value["rimWidth"], where + ": rimWidth");
    if (value.contains("shadow")) style.shadow = HexColour(value["shadow"], where + ": shadow");
    if (value.contains("shadowOffset"))
        style.shadowOffset = Vector<2>(value["shadowOffset"], where + ": shadowOffset", -20, 20);
    if (value.contains("shadowSoftness"))
        style.shadowSoftness = Number(value["shadowSoftness"], where + ": shadowSoftness");
    if (value.contains("shading")) style.shading = Number(value["shading"], where + ": shading");
    if (style.rimWidth < 0 || style.shadowSoftness < 0) Fail(where, "widths must not be negative");
    return style;
}

IconSet ReadSet(const json& doc) {
    if (!doc.is_object()) Fail("document", "expected an object");
    CheckKeys(doc, "document", {"style", "icons"}, true);
    IconSet set;
    if (doc.contains("style")) set.style = ReadStyle(doc["style"], "style");
    const json& icons = Member(doc, "document", "icons");
    if (!icons.is_object() || icons.empty()) Fail("icons", "expected named icons");
    for (const auto& [name, shapes] : icons.items()) {
        const std::string where = "icons " + Quoted(name);
        if (!shapes.is_array() || shapes.empty()) Fail(where, "expected a list of shapes");
        if (shapes.size() > static_cast<size_t>(kMaxShapes)) Fail(where, "too many shapes");
        IconArt art;
        for (size_t i = 0; i < shapes.size(); ++i)
            art.shapes.push_back(ReadShape(shapes[i], where + "[" + std::to_string(i) + "]"));
        // A cut only removes what earlier shapes painted, so a list of nothing but cuts would give
        // an empty picture under a valid name.
        if (std::all_of(art.shapes.begin(), art.shapes.end(), [](const IconShape& s) { return s.cut; }))
            Fail(where, "only cuts: nothing is painted");
        set.icons.emplace(name, std::move(art));
    }
    return set;
}

std::shared_ptr<Sprite> Painted(const std::string& name, const IconArt& art, const IconStyle& style,
                                int width, int height, float pixelsPerUnit) {
    if (!IconsPainted()) {
        auto sprite = Sprite::Create(name, {static_cast<float>(width), static_cast<float>(height)});
        sprite->pixelsPerUnit = pixelsPerUnit;
        return sprite;
    }
    // Painted on the side-by-side workers while the scene goes on building: a scene asks for most of its
    // pictures at once and draws only some of them at first, which its first frame waits for.
    auto texture = Texture::MadeAside(width, height, [art, width, height, style] {
        IconPixels pixels = PaintIcon(art, width, height, style);
        // Art with no box paints nothing: a clear picture of the size asked for.
        if (pixels.empty())
            pixels.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        return std::move(pixels.rgba);
    });
    texture->repeat = false;
    auto sprite = Sprite::Create(std::move(texture), pixelsPerUnit);
    sprite->name = name;
    return sprite;
}

int PixelsFor(float units, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(std::ceil(units * pixelsPerUnit)), 1, kMaxPixels);
}

// Can only switch painting on. Setting it back to false leaves the answer to whether a renderer is
// active.
bool gForcePainting = false;

// Inside a rounded picture's rectangle: room for the rim and the shadow, which are part of the picture.
constexpr float kRoundedSide = 6, kRoundedTop = 5, kRoundedBottom = 12;

IconStyle RoundedStyle() {
    IconStyle style;
    style.rim = {0.3f, 0.24f, 0.34f, 1};
    style.rimWidth = 4.5f;
    style.shadowOffset = {0, 6};
    style.shadowSoftness = 7;
    style.shadow = {0.1f, 0.05f, 0.15f, 0.32f};
    style.shading = 0.08f;
    return style;
}

}  // namespace

// The map compares with std::less<>, so the view is looked up without building a string. The
// pointer leads into the map and holds as long as the set is neither changed nor destroyed; null
// means there is no such icon.
const IconArt* IconSet::Find(std::string_view name) const {
    const auto it = icons.find(name);
    return it == icons.end() ? nullptr : &it->second;
}

IconSetResult ParseIconSet(std::string_view text) {
    return ParseDocument<IconSetResult>(text, ReadSet);
}

IconSetResult LoadIconSet() {
    return LoadDocument<IconSetResult>("icons.json", ParseIconSet);
}

const IconSet& Icons() {
    // The lambda runs once, on the first call, and a failed load is kept as well: the set stays
    // empty for the rest of the run, and each later Find on it returns null.
    static const IconSet set = [] {
        IconSetResult loaded = LoadIconSet();
        if (!loaded) {
            Debug::LogError("Icons unreadable: " + loaded.error);
            return IconSet{};
        }
        return std::move(*loaded.catalogue);
    }();
    return set;
}

bool IconsPainted() {
    return gForcePainting || Renderer::Active() != nullptr;
}

void ForceIconPainting(bool paint) {
    // A window's run turns it on; the next engine paints only if a renderer of its own is up.
    Context::Register(&gForcePainting, [] { gForcePainting = false; });
    gForcePainting = paint;
}

std::shared_ptr<Sprite> IconSprite(std::string_view name, float units) {
    // One picture per name and size; painted ones and bare ones are kept apart, so a tool that paints
    // after a headless start still gets pixels.
    static std::map<std::tuple<std::string, int, bool>, std::shared_ptr<Sprite>> cache;
    const int pixels = PixelsFor(units, kIconPixelsPerUnit);
    // The key holds pixels, not units, so 33 and 33.2 units, both 47 pixels, share one sprite.
    const auto key = std::make_tuple(std::string(name), pixels, IconsPainted());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const IconArt* art = Icons().Find(name);
    if (!art) {
        Debug::LogError("Icons: no icon named " + std::string(name));
        static const IconArt nothing;
        art = &nothing;
    }
    auto sprite =
        Painted("icon/" + std::string(name), *art, Icons().style, pixels, pixels, kIconPixelsPerUnit);
    cache.emplace(key, sprite);
    return sprite;
}

IconArt RoundedArt(glm::vec2 size, float corner, float lip) {
    const float w = std::max(1.0f, size.x - 2 * kRoundedSide),
                h = std::max(1.0f, size.y - kRoundedTop - kRoundedBottom);
    const float cx = size.x / 2, top = kRoundedTop;
    IconArt art;
    art.extent = size;
    IconShape body;
    body.kind = IconShape::Kind::Rect;
    if (lip > 0) {
        IconShape under = body;
        under.params = {cx, top + h / 2, w, h, corner};
        under.colour = {0.7f, 0.7f, 0.74f, 1};
        art.shapes.push_back(under);
        body.params = {cx, top + (h - lip) / 2, w, h - lip, corner};
        body.colour = {0.94f, 0.94f, 0.95f, 1};
        art.shapes.push_back(body);
        // A soft gloss over the top half.
        IconShape gloss = body;
        gloss.params = {cx, top + (h - lip) * 0.3f, w - corner, (h - lip) * 0.38f, corner * 0.7f};
        gloss.colour = {1, 1, 1, 0.55f};
        art.shapes.push_back(gloss);
    } else {
        body.params = {cx, top + h / 2, w, h, corner};
        body.colour = {1, 1, 1, 1};
        art.shapes.push_back(body);
    }
    return art;
}

std::shared_ptr<Sprite> RoundedSprite(glm::vec2 size, float corner, float lip, float pixelsPerUnit) {
    static std::map<std::tuple<int, int, int, int, int, bool>, std::shared_ptr<Sprite>> cache;
    const int w = PixelsFor(size.x, pixelsPerUnit), h = PixelsFor(size.y, pixelsPerUnit);
    const auto key =
        std::make_tuple(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                        static_cast<int>(std::lround(corner)), static_cast<int>(std::lround(lip)),
                        static_cast<int>(std::lround(pixelsPerUnit * 100)), IconsPainted());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto sprite = Painted("ui/rounded", RoundedArt(size, corner, lip), RoundedStyle(), w, h, pixelsPerUnit);
    cache.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<Sprite> SlicedRoundedSprite(glm::vec2 size, float corner, float lip, float pixelsPerUnit) {
    // How far in from each side the corners' curves (and a button's gloss, which is narrower than its
    // body by a corner and rounder), their rim and the shadow (cast downward) reach, a unit to spare:
    // between them a card is the same all along, and a few units of that stretch.
    IconStyle style = RoundedStyle();
    const float side = kRoundedSide + corner * (lip > 0 ? 1.2f : 1.0f) + 1;
    const float below = kRoundedBottom + corner + 1, above = kRoundedTop + corner + style.shadowOffset.y + 1;
    constexpr float kStretched = 4;
    // An axis too short for both ends and the stretched band is painted whole, at its own length; so is
    // a button's height, as its lip and gloss follow it.
    const bool wholeAcross = size.x <= 2 * side + kStretched;
    const bool wholeUp = lip > 0 || size.y <= above + below + kStretched;
    const glm::vec2 painted(wholeAcross ? size.x : 2 * side + kStretched,
                            wholeUp ? size.y : above + below + kStretched);
    static std::map<std::tuple<int, int, int, int, int, bool>, std::shared_ptr<Sprite>> cache;
    const auto key = std::make_tuple(
        static_cast<int>(std::lround(painted.x * 10)), static_cast<int>(std::lround(painted.y * 10)),
        static_cast<int>(std::lround(corner * 10)), static_cast<int>(std::lround(lip * 10)),
        static_cast<int>(std::lround(pixelsPerUnit * 100)), IconsPainted());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Whole pixels: the art fills the texture at exactly `pixelsPerUnit`, so the borders fall where asked.
    const int w = PixelsFor(painted.x, pixelsPerUnit), h = PixelsFor(painted.y, pixelsPerUnit);
    const glm::vec2 extent(static_cast<float>(w) / pixelsPerUnit, static_cast<float>(h) / pixelsPerUnit);
    // The shading spans the card as drawn: painted in where the height is painted whole, else carried by
    // the sprite over the stretched pixels (a card's body is white, which is all the sprite's rule covers).
    const float shading = wholeUp ? 0.0f : style.shading;
    if (!wholeUp) style.shading = 0;
    auto sprite = Painted("ui/rounded", RoundedArt(extent, corner, lip), style, w, h, pixelsPerUnit);
    const auto half = [](int pixels) { return static_cast<float>(pixels / 2); };
    const float x = wholeAcross ? half(w) : side * pixelsPerUnit;
    const float bottom = wholeUp ? half(h) : below * pixelsPerUnit;
    const float top = wholeUp ? static_cast<float>(h) - half(h) : above * pixelsPerUnit;
    sprite->border = {x, bottom, wholeAcross ? static_cast<float>(w) - x : x, top};
    sprite->shading = shading;
    cache.emplace(key, sprite);
    return sprite;
}

}  // namespace content
