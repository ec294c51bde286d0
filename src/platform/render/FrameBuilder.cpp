/*
 * Turns the world's current state into one FrameList: batched mesh instances, quads for sprites
 * and world texts, particles, a shadow pass, one pass for each enabled camera, and the UI's
 * triangles. Build gathers the scene once into shared lists, then lets each camera append its own
 * back-to-front order over them, and lays the canvases out last. Scene bounds, instance lists,
 * particle spots and the set of listed textures are members passed between the steps, so the steps
 * depend on their order. Texts become textures through the cache in texts_, looked up by a string
 * that names what shapes the image.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <map>
#include <string>
#include <tuple>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/TextCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

// The anchor's place in a text block, as shares from its lower left corner with y up.
// AddTextMeshes subtracts it times the size, so UpperLeft (0, 1) makes the block start at (0,
// -height) and hang down and to the right of the object's position.
glm::vec2 AnchorPivot(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return {0.0f, 1.0f};
        case TextAnchor::UpperCenter:
            return {0.5f, 1.0f};
        case TextAnchor::UpperRight:
            return {1.0f, 1.0f};
        case TextAnchor::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {1.0f, 0.5f};
        case TextAnchor::LowerLeft:
            return {0.0f, 0.0f};
        case TextAnchor::LowerCenter:
            return {0.5f, 0.0f};
        case TextAnchor::LowerRight:
            return {1.0f, 0.0f};
    }
    // Reached only by a value outside the enumeration, which is treated as centred.
    return {0.5f, 0.5f};
}

// What of a text's look changes its image's pixels besides its words and layout.
std::string EffectsKey(const render::detail::TextLook& look) {
    std::string key;
    // Each value goes in as whole thousandths, 1.25 as 1250, so smaller differences share an
    // image. The separator keeps neighbours apart: without it 1 then 23 would read the same as 12
    // then 3.
    auto add = [&key](float v) { key += '\x1f' + std::to_string(std::lround(v * 1000.0f)); };
    const TextEffects& e = look.effects;
    // The letters' alpha is left out because AddUiText sets it to 1 in the look and applies the
    // real one when the quad is drawn. A new effect that changes pixels has to be added here, or
    // texts differing only in it would share a key.
    for (float v : {e.outlineWidth, e.outlineColor.r, e.outlineColor.g, e.outlineColor.b, e.outlineColor.a,
                    e.shadowOffset.x, e.shadowOffset.y, e.shadowSoftness, e.shadowColor.r, e.shadowColor.g,
                    e.shadowColor.b, e.shadowColor.a, look.color.r, look.color.g, look.color.b})
        add(v);
    return key;
}

// Only the column of the anchor matters here; the three centre anchors fall to the default, and
// the row is handled where AddUiText places the image.
TextAlignment HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextAlignment::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlignment::Right;
        default:
            return TextAlignment::Center;
    }
}

// True for a picture sprite that holds no texture yet. AddSprites lists such a sprite in
// frame.pictures and draws no quad for it, while a UI image with one still adds its triangles,
// with a null texture.
bool WantsPicture(const Sprite& sprite) {
    return sprite.isPicture() && !sprite.texture;
}

}  // namespace

// A UI element's rectangle as drawn on screen.
struct FrameBuilder::UiOutline {
    // The upper right corner is not read: it is taken to be origin + across + up, so the rectangle
    // may be turned, scaled or skewed but must stay a parallelogram.
    explicit UiOutline(const std::array<glm::vec2, 4>& corners)  // LL, UL, UR, LR
        : origin(corners[0]), across(corners[3] - corners[0]), up(corners[1] - corners[0]) {}
    // A point of the rectangle in its normalized space (0 to 1 across and up), on screen.
    glm::vec2 Place(glm::vec2 n) const { return origin + across * n.x + up * n.y; }
    glm::vec2 origin, across, up;
};

// The default material is made once and kept, so that renderers without a material of their own
// share one pointer and can fall into the same batch.
FrameBuilder::FrameBuilder()
    : texts_(std::make_unique<render::detail::TextCache>()), defaultMaterial_(Material::Create("Default")) {}

// Defined here, where TextCache.h is included, so that deleting texts_ sees the complete type.
FrameBuilder::~FrameBuilder() = default;

// Build does not call this, so moving the text cache on to the next frame is left to the caller.
void FrameBuilder::NextFrame() {
    texts_->NextFrame();
}

size_t FrameBuilder::keptTexts() const {
    return texts_->size();
}

// Refills the given frame from scratch. The scene must be gathered before FitShadow and AddCamera
// run, since the first reads the scene bounds and the sorted batches, and the second orders the
// finished quads and particles.
void FrameBuilder::Build(World& world, glm::ivec2 drawableSize, const Lighting& lighting,
                         const Background& background, FrameList& frame) {
    frame.Clear();
    // This has to be emptied together with the frame: an entry left from the last frame would make
    // Use keep that texture out of the new frame's list.
    used_.clear();
    // A drawable of 0 by 0 counts as 1 by 1, so cameras and canvases are not handed an empty
    // screen.
    frame.size = glm::max(drawableSize, glm::ivec2(1));
    frame.lighting = lighting;
    frame.background = background;

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Cameras with a lower depth get their pass first; the stable sort leaves cameras of equal
    // depth in the order the world returned them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // The size has to be set before AddCamera reads the pixel viewport and the projection.
    for (Camera* c : cameras) c->SetScreenSize(frame.size.x, frame.size.y);

    AddMeshes(world, frame);
    AddSprites(world, frame);
    AddTextMeshes(world, frame);
    AddParticles(world, frame);
    FitShadow(frame);
    for (Camera* c : cameras) AddCamera(*c, frame);
    AddUi(frame);
}

// Objects with the same mesh, material and shadow flags share a batch. The first loop collects
// each batch's instances in a list of its own and grows the scene bounds, then the batches are
// sorted, and the last loop lays the lists end to end in frame.instances.
void FrameBuilder::AddMeshes(World& world, FrameList& frame) {
    // Until sorted, a batch's firstInstance names its list in batchInstances_.
    std::map<std::tuple<const Mesh*, const Material*, bool, bool>, uint32_t> batchIndex;
    // The bounds start inside out so that the first mesh replaces both. With no mesh they stay so,
    // which does no harm in FitShadow: the radius is clamped, and without casters the pass is
    // disabled.
    sceneMin_ = glm::vec3(1e9f);
    sceneMax_ = glm::vec3(-1e9f);
    // Clearing the lists instead of dropping them keeps their memory for the next frame, so there
    // may be more lists than batches.
    for (auto& list : batchInstances_) list.clear();
    for (MeshRenderer* mr : world.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const MeshFilter* filter = mr->gameObject->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->indices.empty()) continue;
        const Material* material = mr->sharedMaterial ? mr->sharedMaterial.get() : defaultMaterial_.get();
        const auto key =
            std::make_tuple(filter->sharedMesh.get(), material, mr->castShadows, mr->receiveShadows);
        // The proposed index counts only if the key is new; otherwise `it` points to the batch
        // made earlier. Two objects with equal keys both get index 0, and a third with another
        // material gets 1.
        auto [it, added] = batchIndex.emplace(key, static_cast<uint32_t>(frame.batches.size()));
        if (added) {
            frame.batches.push_back(
                {filter->sharedMesh, material, mr->castShadows, mr->receiveShadows, it->second, 0});
            // A new index is at most one past the last list, so adding a single list is enough.
            if (batchInstances_.size() <= it->second) batchInstances_.emplace_back();
        }
        const glm::mat4 model = mr->transform->localToWorldMatrix();
        batchInstances_[it->second].push_back(MeshInstance::Of(model));
        const Bounds& b = filter->sharedMesh->bounds();
        // The world box of a turned box: its centre is transformed, and each half size reaches
        // along an axis by the absolute value of the matrix column's share. Half sizes of 1 turned
        // 45 degrees about y reach 0.707 + 0.707 = 1.414 along x.
        const glm::vec3 center = glm::vec3(model * glm::vec4(b.center(), 1.0f));
        const glm::mat3 linear(model);
        const glm::vec3 e = b.extents();
        const glm::vec3 reach =
            glm::abs(linear[0]) * e.x + glm::abs(linear[1]) * e.y + glm::abs(linear[2]) * e.z;
        sceneMin_ = glm::min(sceneMin_, center - reach);
        sceneMax_ = glm::max(sceneMax_, center + reach);
    }
    // Opaque first, small things before the big floor and walls so that the depth test spares the
    // floor's pixels under them; see-through batches last, over what lies behind them.
    std::stable_sort(frame.batches.begin(), frame.batches.end(), [](const MeshBatch& a, const MeshBatch& b) {
        // When just one of the two is see-through, a goes first exactly if b is that one.
        if (a.material->transparent() != b.material->transparent()) return b.material->transparent();
        return glm::length(a.mesh->bounds().size()) < glm::length(b.mesh->bounds().size());
    });
    for (MeshBatch& b : frame.batches) {
        // The list must be looked up before firstInstance is overwritten with its final meaning,
        // an offset into frame.instances. Sorted batches with 3 and 2 instances end up with
        // offsets 0 and 3.
        const std::vector<MeshInstance>& list = batchInstances_[b.firstInstance];
        b.firstInstance = static_cast<uint32_t>(frame.instances.size());
        b.instanceCount = static_cast<uint32_t>(list.size());
        frame.instances.insert(frame.instances.end(), list.begin(), list.end());
        frame.triangles += static_cast<int>(list.size() * b.mesh->triangleCount());
    }
}

void FrameBuilder::AddSprites(World& world, FrameList& frame) {
    for (SpriteRenderer* sr : world.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->enabled() || !sr->sprite) continue;
        const Sprite& sprite = *sr->sprite;
        // This comes before the texture check so that a sprite still without its picture is listed
        // although it draws nothing. Two renderers sharing such a sprite list it twice.
        if (WantsPicture(sprite)) frame.pictures.push_back(sr->sprite.get());
        if (!sprite.texture) continue;
        const glm::vec2 size = sprite.worldSize();
        SpriteQuad q;
        q.texture = Use(sprite.texture, frame);
        q.model = sr->transform->localToWorldMatrix();
        // Offset and size of the quad around the object's origin: a 2 by 1 sprite with its pivot
        // at (0.5, 0.5) gives (-1, -0.5, 2, 1).
        q.rect = {-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
        q.uvRect = sprite.uvRect;
        // A flip starts at the region's far edge and runs back with a negative size: x 0.25 with
        // width 0.5 becomes x 0.75 with width -0.5. The quad itself stays where it is, so the
        // pivot is not mirrored.
        if (sr->flipX) q.uvRect = {q.uvRect.x + q.uvRect.z, q.uvRect.y, -q.uvRect.z, q.uvRect.w};
        if (sr->flipY) q.uvRect = {q.uvRect.x, q.uvRect.y + q.uvRect.w, q.uvRect.z, -q.uvRect.w};
        q.color = sr->color;
        q.position = sr->transform->position();
        q.order = sr->sortingOrder;
        frame.quads.push_back(q);
    }
}

void FrameBuilder::AddTextMeshes(World& world, FrameList& frame) {
    for (TextMesh* tm : world.FindObjectsOfType<TextMesh>()) {
        if (!tm->enabled() || tm->text.empty()) continue;
        // The prefix keeps these entries apart from the UI's in the same cache. Colour, anchor and
        // character size are not in the key because they act on the quad, so changing them reuses
        // the image.
        const std::string key = "mesh\x1f" + tm->text + '\x1f' + std::to_string(tm->fontSize) + '\x1f' +
                                std::to_string(static_cast<int>(tm->alignment));
        const std::shared_ptr<Texture> texture = texts_->Get(
            key, [tm] { return Text::Parse(tm->text, static_cast<float>(tm->fontSize)); }, 1.0f,
            tm->alignment, 1.0f);
        if (!texture) continue;
        // World units for one image pixel: with a character size of 1, an image 200 pixels wide
        // covers 20 units.
        const float perPixel = tm->characterSize / 10.0f;
        const glm::vec2 size(static_cast<float>(texture->width()) * perPixel,
                             static_cast<float>(texture->height()) * perPixel);
        const glm::vec2 pivot = AnchorPivot(tm->anchor);
        SpriteQuad q;
        q.texture = Use(texture, frame);
        q.model = tm->transform->localToWorldMatrix();
        q.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        q.color = tm->color;
        q.position = tm->transform->position();
        // The quad's index is the list's size before the push, so this line has to stay ahead of
        // the next one.
        frame.texts.push_back({tm->text, q.texture, false, static_cast<uint32_t>(frame.quads.size()), tm});
        frame.quads.push_back(q);
    }
}

void FrameBuilder::AddParticles(World& world, FrameList& frame) {
    // Every live particle of every system, drawn together.
    sparks_.clear();
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const glm::vec4 color = ps->ParticleColor(p);
            // Particles that would show nothing are dropped here, which also keeps them out of
            // particleCount. That count takes each particle once, however many cameras draw it.
            if (color.a <= 0.0f || p.size <= 0.0f) continue;
            sparks_.push_back({ps->ParticleWorldPosition(p), color, p.size});
        }
    }
    frame.particleCount = static_cast<int>(sparks_.size());
}

void FrameBuilder::FitShadow(FrameList& frame) const {
    ShadowPass& shadow = frame.shadow;
    // Casters are named by their index in frame.batches, which is valid only because AddMeshes has
    // already sorted them.
    for (uint32_t i = 0; i < frame.batches.size(); ++i)
        if (frame.batches[i].castShadows) shadow.casters.push_back(i);
    shadow.enabled = frame.lighting.shadowStrength > 0 && !shadow.casters.empty();
    // The key light's view, fitted around the scene.
    const glm::vec3 center = (sceneMin_ + sceneMax_) * 0.5f;
    // Half the diagonal of the scene box, so the view covers it from any light direction: a box of
    // 6 by 2 by 3 has diagonal 7 and radius 3.5. Meshes that cast no shadow count too, and past a
    // radius of 60 the view no longer grows with the scene.
    const float radius = std::clamp(glm::length(sceneMax_ - sceneMin_) * 0.5f, 0.5f, 60.0f);
    const glm::vec3 dir = glm::normalize(frame.lighting.direction);
    // A light within about 8 degrees of vertical takes z as its up vector, since lookAt breaks
    // down when up and the view direction are parallel.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye stands two radii back from the centre, so the scene's sphere lies between 1 and 3
    // radii away; the planes at 0.5 and 3.5 leave half a radius spare at each end.
    shadow.lightViewProj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) *
                           glm::lookAtLH(center - dir * radius * 2.0f, center, up);
}

// The quads are shared by all cameras, so a pass holds only a range of quadOrder, whereas
// particles are copied in sorted order for each camera. With three quads, the second camera's
// range starts at 3.
void FrameBuilder::AddCamera(const Camera& cam, FrameList& frame) {
    CameraPass pass;
    pass.viewportOrigin = glm::ivec2(glm::round(cam.pixelOrigin));
    pass.viewportSize = {cam.pixelWidth, cam.pixelHeight};
    pass.viewProj = cam.projectionMatrix() * cam.viewMatrix();
    pass.eye = cam.transform->position();
    pass.right = cam.transform->right();
    pass.up = cam.transform->up();
    const glm::vec3 forward = cam.transform->forward();

    // Back to front within a sorting order, so overlapping see-through edges blend right.
    quadDepths_.clear();
    // Depth is measured along the view direction, not as the distance to the eye, so quads side by
    // side in a plane facing the camera tie.
    for (uint32_t i = 0; i < frame.quads.size(); ++i)
        quadDepths_.push_back({glm::dot(frame.quads[i].position - pass.eye, forward), i});
    // The sorting order outranks depth: a far quad with order 1 is drawn after a near one with
    // order 0. Equal quads keep the order they were gathered in, so they do not flicker.
    std::stable_sort(quadDepths_.begin(), quadDepths_.end(), [&](const auto& a, const auto& b) {
        const int orderA = frame.quads[a.second].order, orderB = frame.quads[b.second].order;
        if (orderA != orderB) return orderA < orderB;
        return a.first > b.first;
    });
    pass.firstQuad = static_cast<uint32_t>(frame.quadOrder.size());
    pass.quadCount = static_cast<uint32_t>(quadDepths_.size());
    for (const auto& [depth, index] : quadDepths_) frame.quadOrder.push_back(index);

    // Back to front, so that the soft edges blend over what lies behind them. Each camera sorts the
    // order the one before left.
    const glm::vec3 eye = pass.eye;
    std::sort(sparks_.begin(), sparks_.end(), [&](const ParticleSpot& a, const ParticleSpot& b) {
        return glm::dot(a.center - eye, forward) > glm::dot(b.center - eye, forward);
    });
    pass.firstParticle = static_cast<uint32_t>(frame.particles.size());
    pass.particleCount = static_cast<uint32_t>(sparks_.size());
    frame.particles.insert(frame.particles.end(), sparks_.begin(), sparks_.end());
    frame.cameras.push_back(pass);
}

void FrameBuilder::AddUi(FrameList& frame) {
    const std::vector<Canvas*> canvases = Canvas::Roots();
    // Leaves before ui.active is set, so a frame without canvases has no active UI.
    if (canvases.empty()) return;
    // Pictures are collected apart from drawing, so an image that AddUiGraphics skips for being
    // fully transparent is listed as well.
    for (Canvas* canvas : canvases)
        for (Graphic* g : canvas->Graphics())
            if (auto* image = dynamic_cast<Image*>(g); image && image->sprite && WantsPicture(*image->sprite))
                frame.pictures.push_back(image->sprite.get());
    frame.ui.active = true;
    frame.ui.screen = glm::vec2(frame.size);
    for (Canvas* canvas : canvases) {
        // The layout depends on the screen size, and the corners and scale factor read by
        // AddUiGraphics depend on the layout, so these three calls keep this order.
        canvas->SetScreenSize(frame.size.x, frame.size.y);
        canvas->UpdateLayout();
        AddUiGraphics(*canvas, frame);
    }
}

void FrameBuilder::AddUiGraphics(Canvas& canvas, FrameList& frame) {
    // Triangles are appended in the order of the canvas's graphics, so later graphics come after
    // earlier ones in the list. A graphic that is neither an Image nor a Text adds nothing.
    for (Graphic* g : canvas.Graphics()) {
        const UiOutline outline(g->ScreenCorners());
        glm::vec4 color = g->drawColor();
        if (g->material) color *= g->material->color;
        if (color.a <= 0.0f) continue;
        if (auto* image = dynamic_cast<Image*>(g))
            AddUiImage(*image, outline, color, frame);
        else if (auto* text = dynamic_cast<Text*>(g))
            AddUiText(*text, canvas, outline, color, frame);
    }
}

// A sliced sprite goes to AddUiSliced; everything else is drawn from the image's fill triangles,
// stretched over the rectangle or over the centred part that keeps the picture's shape. Without a
// texture the triangles carry just the colour.
void FrameBuilder::AddUiImage(const Image& image, const UiOutline& outline, glm::vec4 color,
                              FrameList& frame) {
    const Texture* texture = nullptr;
    bool premultiplied = false;
    glm::vec4 uvRect(0, 0, 1, 1);
    glm::vec2 lo(0.0f), span(1.0f);
    // The rectangle's own size, not its outline on screen: a picture turned about an axis in the
    // screen's plane is fitted as it stands and then turns with its rectangle, instead of being fitted
    // anew into the narrowing outline (and shrinking).
    const RectTransform* rt = image.rectTransform();
    const glm::vec2 size =
        rt ? rt->rect().size : glm::vec2(glm::length(outline.across), glm::length(outline.up));
    if (image.sprite) {
        if (const auto& t = image.sprite->texture) {
            texture = Use(t, frame);
            premultiplied = t->premultipliedAlpha;
            uvRect = image.sprite->uvRect;
            const glm::vec2 px = image.sprite->pixelSize();
            const float w = size.x, h = size.y;
            // AddUiSliced divides by the size, so an empty rectangle must not reach it; a sliced
            // image without borders is simply stretched.
            if (image.type == Image::Type::Sliced && image.sprite->border != glm::vec4(0.0f) && w > 0 &&
                h > 0) {
                AddUiSliced(*image.sprite, size, outline, color, texture, premultiplied, frame.ui);
                return;
            }
            if (image.preserveAspect && px.x > 0 && px.y > 0 && w > 0 && h > 0) {
                // Fit inside the rectangle, centred, keeping the picture's shape.
                const float scale = std::min(w / px.x, h / px.y);
                // A 100 by 50 picture in a 200 by 200 rectangle gets scale 2, span (1, 0.5) and lo
                // (0, 0.25): full width, with a quarter of the height free above and below.
                span = glm::vec2(px.x * scale / w, px.y * scale / h);
                lo = (glm::vec2(1.0f) - span) * 0.5f;
            }
        }
    }
    const std::vector<glm::vec2> tris = image.FillTriangles();
    // Written as i + 2 < size because size - 2 would wrap round on an empty list.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        glm::vec2 pos[3], uv[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 n = tris[i + static_cast<size_t>(k)];
            pos[k] = outline.Place(lo + n * span);
            // Only the position goes through lo and span. The texture point uses n as it is, so a
            // partial fill cuts the picture instead of squeezing it.
            uv[k] = glm::vec2(uvRect.x, uvRect.y) + n * glm::vec2(uvRect.z, uvRect.w);
        }
        frame.ui.AddTriangle(texture, premultiplied, pos, uv, color);
    }
}

// Draws the sprite as a grid whose border slices keep their own size while the middle stretches.
// Both size components must be above zero.
void FrameBuilder::AddUiSliced(const Sprite& sprite, glm::vec2 size, const UiOutline& outline,
                               glm::vec4 color, const Texture* texture, bool premultiplied, UiList& ui) {
    const glm::vec2 px = glm::max(sprite.pixelSize(), glm::vec2(1.0f));
    const float perUnit = std::max(sprite.pixelsPerUnit, 1e-3f);
    // Along each axis the breaks between slices, as shares of the rectangle (`at`) and of the texture's
    // region (`uv`). Borders wider than the rectangle shrink together to fit it.
    struct Breaks {
        std::vector<float> at, uv;
    };
    auto breaks = [&](float first, float last, float length, float pixels) {
        const float units = (first + last) / perUnit;
        // Borders of 20 units on a length of 100 break at 0.2 and 0.8. On a length of 30 they need
        // 40, so fit is 0.75 and both breaks meet at 0.5, leaving an empty middle slice that the
        // loops below skip.
        const float fit = units > length ? length / units : 1.0f;
        return Breaks{{0.0f, first / perUnit * fit / length, 1.0f - last / perUnit * fit / length, 1.0f},
                      {0.0f, first / pixels, 1.0f - last / pixels, 1.0f}};
    };
    // The border holds left, bottom, right and top in x, y, z and w.
    const Breaks across = breaks(sprite.border.x, sprite.border.z, size.x, px.x);
    Breaks up = breaks(sprite.border.y, sprite.border.w, size.y, px.y);
    // The shading bends at half height: a break there keeps it exact between the corners.
    if (sprite.shading != 0.0f) {
        for (size_t i = 1; i < up.at.size(); ++i) {
            // Both comparisons are strict, so a break already at 0.5 is not doubled. At most one
            // slice spans the middle, hence the break after inserting.
            if (up.at[i - 1] < 0.5f && up.at[i] > 0.5f) {
                const float t = (0.5f - up.at[i - 1]) / (up.at[i] - up.at[i - 1]);
                // The texture break is interpolated by the same share, so the picture does not
                // shift. Breaks at 0.2 and 0.8 give t = 0.5, halfway between their texture places.
                up.uv.insert(up.uv.begin() + static_cast<std::ptrdiff_t>(i),
                             up.uv[i - 1] + (up.uv[i] - up.uv[i - 1]) * t);
                up.at.insert(up.at.begin() + static_cast<std::ptrdiff_t>(i), 0.5f);
                break;
            }
        }
    }
    auto lit = [&](float height) {
        // A shading of 0.4 gives 0.8 at the bottom, 1 at half height and 1.2, capped to 1, at the
        // top. The cap is what bends the gradient in the middle.
        const float light = std::min(1.0f, 1.0f + sprite.shading * (height - 0.5f));
        return glm::vec4(glm::vec3(color) * light, color.a);
    };
    const glm::vec2 uvAt(sprite.uvRect.x, sprite.uvRect.y), uvSpan(sprite.uvRect.z, sprite.uvRect.w);
    for (size_t j = 0; j + 1 < up.at.size(); ++j) {
        if (up.at[j + 1] <= up.at[j]) continue;
        for (size_t i = 0; i + 1 < across.at.size(); ++i) {
            if (across.at[i + 1] <= across.at[i]) continue;
            const glm::vec2 n0(across.at[i], up.at[j]), n1(across.at[i + 1], up.at[j + 1]);
            const glm::vec2 t0 = uvAt + glm::vec2(across.uv[i], up.uv[j]) * uvSpan;
            const glm::vec2 t1 = uvAt + glm::vec2(across.uv[i + 1], up.uv[j + 1]) * uvSpan;
            // Corners run lower left, upper left, upper right, lower right, and the texture places
            // and colours below must follow the same order. The two triangles share the diagonal
            // from lower left to upper right.
            const glm::vec2 pos[4] = {outline.Place(n0), outline.Place({n0.x, n1.y}), outline.Place(n1),
                                      outline.Place({n1.x, n0.y})};
            const glm::vec2 uv[4] = {t0, {t0.x, t1.y}, t1, {t1.x, t0.y}};
            const glm::vec4 low = lit(n0.y), high = lit(n1.y);
            const glm::vec4 colors[4] = {low, high, high, low};
            const glm::vec2 p1[3] = {pos[0], pos[1], pos[2]}, u1[3] = {uv[0], uv[1], uv[2]};
            const glm::vec2 p2[3] = {pos[0], pos[2], pos[3]}, u2[3] = {uv[0], uv[2], uv[3]};
            const glm::vec4 c1[3] = {colors[0], colors[1], colors[2]},
                            c2[3] = {colors[0], colors[2], colors[3]};
            ui.AddTriangle(texture, premultiplied, p1, u1, c1);
            ui.AddTriangle(texture, premultiplied, p2, u2, c2);
        }
    }
}

void FrameBuilder::AddUiText(const Text& text, const Canvas& canvas, const UiOutline& outline,
                             glm::vec4 color, FrameList& frame) {
    if (text.text.empty()) return;
    UiList& ui = frame.ui;
    const RectTransform* rt = text.rectTransform();
    const float unitsWide = rt->rect().width();
    // Screen pixels for one unit of the text's rectangle, measured from the drawn outline so that
    // the object's own scale counts too: 200 units drawn 300 pixels wide give 1.5. A rectangle
    // without width falls back to the canvas's scale.
    const float pixelsPerUnit =
        unitsWide > 0 ? glm::length(outline.across) / unitsWide : canvas.scaleFactor();
    if (pixelsPerUnit <= 0) return;
    const TextAlignment align = HorizontalOf(text.alignment);
    // A rim or a shadow is drawn into the image in its own colours: the key names them and the letters'
    // colour, and only the alpha tints it.
    render::detail::TextLook look{text.face, text.effects.Scaled(pixelsPerUnit),
                                  glm::vec4(glm::vec3(text.color), 1.0f)};
    const bool effects = look.effects.any();
    // Whatever changes the image has to be named in this key, or a text would be shown with
    // another's image. The scale is rounded to thousandths, so tiny changes in it do not ask for a
    // new one.
    std::string key = "ui\x1f" + text.text + '\x1f' + std::to_string(text.fontSize) + '\x1f' +
                      std::to_string(std::lround(pixelsPerUnit * 1000.0f)) + '\x1f' +
                      std::to_string(static_cast<int>(align)) + '\x1f' + std::to_string(text.lineSpacing) +
                      (text.richText ? "r" : "p") + (text.face == TextFace::Display ? "d" : "n");
    // A fitted text's lines depend on the box it is fitted to.
    const glm::vec2 box = rt->rect().size;
    if (text.fit && box.x > 0 && box.y > 0)
        key += "f" + std::to_string(std::lround(box.x * 10.0f)) + 'x' +
               std::to_string(std::lround(box.y * 10.0f)) + '/' + std::to_string(text.minFontScale) +
               (text.wrap ? "w" : "e") + '/' + std::to_string(text.effects.outlineWidth);
    if (effects) key += EffectsKey(look);
    int margin = 0;
    const Text* source = &text;
    const std::shared_ptr<Texture> t = texts_->Get(
        key, [source, box, pixelsPerUnit] { return TextLayout::Fit(*source, box, pixelsPerUnit).lines; },
        pixelsPerUnit, align, text.lineSpacing, look, &margin);
    if (!t) return;
    if (effects) color = glm::vec4(1.0f, 1.0f, 1.0f, color.a);
    const float w = glm::length(outline.across), h = glm::length(outline.up);
    if (w <= 0 || h <= 0) return;
    // The image is drawn at one texture pixel to one screen pixel, here as shares of the
    // rectangle: 150 pixels in a width of 300 make 0.5. A share above 1 lets the text run past its
    // rectangle.
    const glm::vec2 size(static_cast<float>(t->width()) / w, static_cast<float>(t->height()) / h);
    // The rim and shadow reach past the letters' block by `margin` on every side.
    const glm::vec2 reach(static_cast<float>(margin) / w, static_cast<float>(margin) / h);
    // This needs TextAnchor to be numbered row by row from the upper left: LowerCenter as 7 gives
    // column 1 and row 2. Reordering the enumeration would misplace texts.
    const int a = static_cast<int>(text.alignment);
    const int column = a % 3, row = a / 3;  // row 0 upper, 2 lower
    // The letters, not the image's edge, line up with the rectangle. With a margin of 6 pixels in
    // a width of 300, left-aligned text starts at -0.02; when centred, the equal margins cancel
    // out.
    const glm::vec2 lo(column == 0   ? -reach.x
                       : column == 1 ? (1.0f - size.x) * 0.5f
                                     : 1.0f - size.x + reach.x,
                       row == 0   ? 1.0f - size.y + reach.y
                       : row == 1 ? (1.0f - size.y) * 0.5f
                                  : -reach.y);
    glm::vec2 corner[4] = {outline.Place(lo), outline.Place(lo + glm::vec2(0, size.y)),
                           outline.Place(lo + size), outline.Place(lo + glm::vec2(size.x, 0))};
    // Whole pixels keep an upright text sharp.
    if (std::abs(outline.across.y) < 1e-3f && std::abs(outline.up.x) < 1e-3f) {
        // One shift for all four corners keeps the size, and as the image is a whole number of
        // pixels wide and high, rounding one corner brings the others onto the pixel grid.
        const glm::vec2 shift = glm::round(corner[0]) - corner[0];
        for (glm::vec2& c : corner) c += shift;
    }
    const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const glm::vec2 p1[3] = {corner[0], corner[1], corner[2]}, u1[3] = {uvs[0], uvs[1], uvs[2]};
    const glm::vec2 p2[3] = {corner[0], corner[2], corner[3]}, u2[3] = {uvs[0], uvs[2], uvs[3]};
    const Texture* texture = Use(t, frame);
    // The vertex count is taken before the triangles are added, so it marks where this text's
    // vertices begin.
    frame.texts.push_back({text.text, texture, true, static_cast<uint32_t>(ui.vertices.size()), &text});
    ui.AddTriangle(texture, false, p1, u1, color);
    ui.AddTriangle(texture, false, p2, u2, color);
}

// Lists a texture in the frame the first time it is used and returns the plain pointer that quads
// and triangles carry. Callers check for null first, since a null would be listed like a texture.
const Texture* FrameBuilder::Use(const std::shared_ptr<Texture>& texture, FrameList& frame) {
    if (used_.insert(texture.get()).second) frame.textures.push_back(texture);
    return texture.get();
}
