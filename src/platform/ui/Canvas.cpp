/*
 * Fits root canvases to the screen and converts between canvas units and screen pixels.
 * UpdateLayout divides the screen area by the scale factor to size the canvas, then Place sets it
 * in front of the camera, scaled to cover that area. The point conversions use the same area and
 * factor, so they agree with the layout. A registry kept by the constructor and destructor lets
 * Roots list the canvases of the current engine's world.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/loop/Engine.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {
// Every live canvas in creation order, so finding them each frame does not scan the whole scene.
std::vector<Canvas*>& Registry() {
    // Built on first use, so it exists before the first canvas registers, whenever that is.
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

void Canvas::Awake() {
    assert(rectTransform() &&
           "A Canvas needs a RectTransform: create its object with CreateGameObject<RectTransform>");
    UpdateLayout();
}

void Canvas::SetScreenSize(int width, int height) {
    fallbackScreen_ = {static_cast<float>(width), static_cast<float>(height)};
}

Camera* Canvas::camera() const {
    // The canvas's own camera wins over the main one; with neither, the result is null and callers
    // use the fallback screen size.
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

ScreenRect Canvas::screenArea() const {
    const Camera* c = camera();
    const glm::vec2 screen = c ? glm::vec2(c->screenSize) : fallbackScreen_;
    if (fitsBands) return ScreenBands::Fit(screen);
    return {{0.0f, 0.0f}, screen};
}

float Canvas::scaleFactor() const {
    if (const auto* scaler = gameObject->GetComponent<CanvasScaler>())
        return scaler->ScaleFactorFor(screenSize());
    // The factor is a divisor in UpdateLayout and ScreenToCanvas, so zero or less becomes 1.
    return scaleFactorWithoutScaler > 0 ? scaleFactorWithoutScaler : 1.0f;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform);
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRoot()) return;
    const ScreenRect area = screenArea();
    const float factor = scaleFactor();
    // A 1920x1080 area at factor 2 makes a canvas of 960x540 units.
    const glm::vec2 size = area.size / factor;
    if (rt->sizeDelta() != size || rt->anchorMin() != rt->anchorMax()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(size);
    }
    // Runs even when the size is unchanged, because the camera may have moved or turned.
    Place(factor, area);
}

void Canvas::Place(float factor, const ScreenRect& area) {
    RectTransform* rt = rectTransform();
    const glm::vec2 pivotPixel = area.min + rt->pivot() * area.size;
    glm::vec3 position;
    glm::quat rotation;
    float unitsPerPixel;
    if (const Camera* cam = camera()) {
        position = cam->ScreenToWorldPoint({pivotPixel, planeDistance});
        rotation = cam->transform->rotation();
        // The height the camera sees at planeDistance: 90 degrees at distance 10 gives 20 world
        // units, so 1000 pixels make 0.02 units each.
        const float visibleHeight = 2.0f * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        unitsPerPixel = visibleHeight / static_cast<float>(cam->pixelHeight);
    } else {
        position = {pivotPixel, 0.0f};
        rotation = glm::quat(1, 0, 0, 0);
        unitsPerPixel = 1.0f;
    }
    // One canvas unit spans `factor` pixels: 0.02 units per pixel at factor 2 gives a scale of
    // 0.04.
    const glm::vec3 scale(unitsPerPixel * factor);
    // Skip writes that change nothing: they would bump the transform's version every frame.
    if (rt->position() != position) rt->SetPosition(position);
    if (rt->rotation() != rotation) rt->SetRotation(rotation);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
}

glm::mat4 Canvas::ElementToCanvas(const Transform& element) const {
    glm::mat4 m(1.0f);
    // Stops below the canvas's own transform, so its place and scale in the world stay out of the
    // result.
    for (const Transform* t = &element; t && t != transform; t = t->parent()) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) *
                                glm::mat4_cast(t->localRotation()) *
                                glm::scale(glm::mat4(1.0f), t->localScale());
        // Each parent multiplies from the left, so the element's own transform is applied to a
        // point first.
        m = local * m;
    }
    return m;
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    const RectTransform* rt = rectTransform();
    // Measured from the rect's minimum corner: with that at (-480, -270), factor 2 and an area
    // starting at 0, canvas (0, 0) is pixel (960, 540).
    return screenArea().min + (canvasPoint - rt->rect().min()) * scaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    return (screenPoint - screenArea().min) / scaleFactor() + rt->rect().min();
}

std::array<glm::vec2, 4> Canvas::ScreenCorners(const RectTransform& element) const {
    const Rect r = element.rect();
    const glm::mat4 m = ElementToCanvas(element);
    const float factor = scaleFactor();
    const glm::vec2 origin = rectTransform()->rect().min();
    const glm::vec2 corner = screenArea().min;
    auto at = [&](glm::vec2 p) { return corner + (glm::vec2(m * glm::vec4(p, 0, 1)) - origin) * factor; };
    // Corners run round the edge from the minimum: min, min x with max y, max, max x with min y.
    return {at(r.min()), at({r.min().x, r.max().y}), at(r.max()), at({r.max().x, r.min().y})};
}

namespace {
void Collect(const Transform& t, const Canvas& owner, std::vector<Graphic*>& out) {
    const GameObject& go = *t.gameObject;
    // An object switched off or about to be destroyed hides its whole subtree.
    if (!go.activeSelf() || go.destroyRequested()) return;
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->destroyRequested())
            out.push_back(g);
    // Parents come before their children, and siblings keep their order.
    for (const Transform* child : t.children()) Collect(*child, owner, out);
}
}  // namespace

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    // Collect looks only at each object's own switch, so an inactive ancestor above the canvas has
    // to be caught here.
    if (gameObject->activeInHierarchy()) Collect(*transform, *this, out);
    return out;
}

Canvas* Canvas::Of(const Transform& element) {
    Canvas* outermost = nullptr;
    // The walk goes on to the top, so a nested canvas gives way to the one around it; the result
    // is null if there is none.
    for (const Transform* t = &element; t; t = t->parent())
        if (Canvas* c = t->gameObject->GetComponent<Canvas>()) outermost = c;
    return outermost;
}

bool Canvas::isRoot() const {
    return Of(*transform) == this;
}

std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> roots;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return roots;
    // The object pointer is tested first, since the later conditions read through it.
    for (Canvas* c : Registry())
        if (c->gameObject && &c->gameObject->world() == &engine->world() && c->enabled() &&
            !c->destroyRequested() && !c->gameObject->destroyRequested() &&
            c->gameObject->activeInHierarchy() && c->isRoot())
            roots.push_back(c);
    // Stable, so canvases with equal sortingOrder stay in creation order.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}
