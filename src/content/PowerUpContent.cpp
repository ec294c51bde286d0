#include "content/PowerUpContent.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/Effects.h"
#include "content/FeedbackContent.h"
#include "content/IconSet.h"
#include "content/SceneKit.h"
#include "content/UiKit.h"
#include "fx/HeartBit.h"
#include "fx/RotateScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powerups/BombScript.h"
#include "powerups/FlyingObject.h"
#include "powerups/HelperHand.h"
#include "powerups/PowerUpManager.h"
#include "powerups/PowerUpTimer.h"
#include "screens/WindowManager.h"

namespace content {
namespace {
// The bomb: a dark ball with a metal cap and a lit fuse.
constexpr float kBombRadius = 0.5f;
constexpr glm::vec4 kBombBody{0.16f, 0.18f, 0.27f, 1};
constexpr glm::vec4 kBombCap{0.58f, 0.6f, 0.64f, 1};
constexpr glm::vec4 kFuse{0.86f, 0.72f, 0.46f, 1};
constexpr glm::vec4 kSpark{1.0f, 0.55f, 0.12f, 1};
constexpr glm::vec4 kFizz{1.0f, 0.85f, 0.35f, 1};
const glm::vec3 kFuseTip(-0.1f, 0.83f, 0);
constexpr float kBombMass = 1.0f;
constexpr float kBombDrag = 0.2f;

// The helper hand is a white cartoon glove with a golden cuff, unlike the tutorial's bare pointing hand.
constexpr glm::vec4 kGlove{0.97f, 0.97f, 0.98f, 1};
constexpr glm::vec4 kGloveSeam{0.8f, 0.82f, 0.88f, 1};
constexpr glm::vec4 kCuffGold{1.0f, 0.74f, 0.2f, 1};
// Its grip closes round the object at the hand's origin; letting go lifts and tips the glove open.
// Larger than an object, so the camera high above sees it over what it carries.
constexpr float kGloveScale = 1.4f;
const glm::vec3 kHelperTapPosition(0, 0, 0);
const glm::vec3 kHelperTapEuler(12, 0, 0);
const glm::vec3 kHelperReleasePosition(0, 0.6f, 0);
const glm::vec3 kHelperReleaseEuler(-35, 0, 0);

// Canvas units of the reference screen (1080 × 1920). The offer stands at the right edge, below the
// middle, clear of the top bar and the boxes; the flying rewards wander round the middle.
constexpr glm::vec2 kOfferAnchor{1, 0.5f};
constexpr glm::vec2 kOfferOffset{-165, -120};
constexpr glm::vec2 kOfferSize{250, 250};
constexpr glm::vec2 kOfferCard{196, 196};
constexpr glm::vec2 kOfferIcon{150, 150};
constexpr glm::vec2 kBadgeSize{76, 76};
constexpr glm::vec2 kBadgeOffset{82, -82};
constexpr glm::vec2 kFlySize{240, 240};
constexpr glm::vec2 kFlyIcon{210, 210};

constexpr glm::vec4 kRingBack{0.1f, 0.12f, 0.2f, 0.55f};
constexpr glm::vec4 kRingFill{0.35f, 0.9f, 0.4f, 1};
constexpr glm::vec4 kCard{1, 1, 1, 1};
constexpr glm::vec4 kBadge{0.93f, 0.3f, 0.3f, 1};
constexpr glm::vec4 kGlow{1.0f, 0.92f, 0.55f, 0.55f};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
// Offers breathe a little while they wait for the player.
constexpr float kOfferPulse = 0.06f;
constexpr float kOfferPulseSpeed = 4;
// The flying coin turns as it crosses, a step each frame about its upright axis.
constexpr glm::vec3 kCoinTurnStep{0, 1, 0};
constexpr glm::vec3 kCoinTurnSpeed{0, 3, 0};

std::shared_ptr<Mesh> DiscMesh() {
    static std::weak_ptr<Mesh> cache;
    if (auto mesh = cache.lock()) return mesh;
    MeshBuilder b(48);
    b.AddCylinder(0.5f, 0.05f, {}, kWhite);
    auto mesh = b.Build("disc");
    cache = mesh;
    return mesh;
}

// A round, flat picture seen face on: the base of rings, cards and glows.
std::shared_ptr<Sprite> DiscSprite() {
    static std::shared_ptr<Sprite> sprite = [] {
        auto s = Sprite::PictureOf(DiscMesh(), nullptr, 128);
        s->pictureAngles = {-90, 0, 0};
        return s;
    }();
    return sprite;
}

Image* DiscImage(GameObject* go, glm::vec4 colour) {
    auto* image = go->AddComponent<Image>();
    image->sprite = DiscSprite();
    image->color = colour;
    return image;
}

Image* Picture(World& world, const std::string& name, Transform* parent, glm::vec2 size,
               std::shared_ptr<Sprite> sprite) {
    GameObject* go = UiRect(world, name, parent, {0, 0}, size);
    auto* image = go->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// The watch-a-video mark: the icon set's camera on a red disc, no words in either language.
void PlayBadge(World& world, Transform* parent) {
    GameObject* badge = UiRect(world, "Badge", parent, kBadgeOffset, kBadgeSize);
    DiscImage(badge, kBadge)->raycastTarget = false;
    UiIcon(world, "Video", badge->transform, {0, 0}, kBadgeSize.x * 0.8f, "video");
}

// One offer: a countdown ring round a white card with the power-up's picture. Hidden at rest.
Button* OfferButton(World& world, const std::string& name, Transform* parent, std::shared_ptr<Sprite> icon,
                    std::function<void()> onClick) {
    GameObject* go = UiRect(world, name, parent, kOfferOffset, kOfferSize);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchors(kOfferAnchor, kOfferAnchor);
    rect->SetAnchoredPosition(kOfferOffset);
    DiscImage(go, kRingBack);
    auto* button = go->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));

    GameObject* ring = UiRect(world, "Filler", go->transform, {0, 0}, kOfferSize);
    Image* filler = DiscImage(ring, kRingFill);
    filler->type = Image::Type::Filled;
    filler->fillMethod = Image::FillMethod::Radial360;
    filler->fillOrigin = Image::Top360;
    filler->fillClockwise = false;
    filler->raycastTarget = false;
    DiscImage(UiRect(world, "Card", go->transform, {0, 0}, kOfferCard), kCard)->raycastTarget = false;
    Image* picture = Picture(world, "Icon", go->transform, kOfferIcon, std::move(icon));
    auto* pulse = picture->gameObject->AddComponent<HeartBit>();
    pulse->size = kOfferPulse;
    pulse->speed = kOfferPulseSpeed;
    PlayBadge(world, go->transform);

    go->AddComponent<PowerUpTimer>()->filler = filler;
    go->SetActive(false);
    return button;
}

FlyingObject* Flyer(World& world, const std::string& name, Transform* parent, FlyModel model,
                    std::shared_ptr<Sprite> picture) {
    GameObject* go = UiRect(world, name, parent, {0, 0}, kFlySize);
    DiscImage(go, kGlow);
    auto* fly = go->AddComponent<FlyingObject>();
    fly->model = model;
    // It drifts over the pile: a drag that starts on it is a drag of the object beneath.
    auto* button = go->AddComponent<Button>();
    button->tapOnly = true;
    button->onClick.AddListener(CallOn(fly, &FlyingObject::GetFly));
    Image* shown = Picture(world, "Picture", go->transform, kFlyIcon, std::move(picture));
    if (model == FlyModel::fly_coin) {
        auto* turn = shown->gameObject->AddComponent<RotateScript>();
        turn->rotMeasure = kCoinTurnStep;
        turn->rotSpeed = kCoinTurnSpeed;
    }
    PlayBadge(world, go->transform);
    go->SetActive(false);
    return fly;
}

HelperHand* BuildHelperHand(World& world) {
    GameObject* root = world.CreateGameObject("HelperHand");
    auto* helper = root->AddComponent<HelperHand>();
    GameObject* hand = world.CreateGameObject("Hand", root->transform);
    GameObject* glove =
        MeshObject(world, "GloveMesh", hand->transform, HelperHandMesh(), ColorMaterial(kWhite));
    glove->transform->SetLocalScale(glm::vec3(kGloveScale));
    Transform* tap = world.CreateGameObject("Tap", root->transform)->transform;
    tap->SetLocalPosition(kHelperTapPosition);
    tap->SetLocalEulerAngles(kHelperTapEuler);
    Transform* release = world.CreateGameObject("Release", root->transform)->transform;
    release->SetLocalPosition(kHelperReleasePosition);
    release->SetLocalEulerAngles(kHelperReleaseEuler);
    hand->transform->SetLocalPosition(release->localPosition());
    hand->transform->SetLocalRotation(release->localRotation());
    helper->tap = tap;
    helper->release = release;
    helper->hand = hand->transform;
    root->SetActive(false);
    return helper;
}
}  // namespace

std::shared_ptr<Mesh> BombMesh() {
    static std::weak_ptr<Mesh> cache;
    if (auto mesh = cache.lock()) return mesh;
    MeshBuilder b(24);
    b.AddSphere(kBombRadius, {}, kBombBody);
    b.AddSphere(0.12f, {{-0.2f, 0.22f, -0.38f}}, {0.45f, 0.5f, 0.65f, 1});  // a glint
    b.AddCylinder(0.17f, 0.16f, {{0, 0.5f, 0}}, kBombCap);
    b.AddCylinder(0.045f, 0.3f, {{-0.05f, 0.68f, 0}, {0, 0, 20}}, kFuse);
    b.AddSphere(0.08f, {kFuseTip}, kSpark);
    auto mesh = b.Build("bomb");
    cache = mesh;
    return mesh;
}

std::shared_ptr<Mesh> HelperHandMesh() {
    static std::weak_ptr<Mesh> cache;
    if (auto mesh = cache.lock()) return mesh;
    MeshBuilder b(20);
    // The palm over the grip, four fingers hanging round it, a thumb to the side and the cuff on top.
    b.AddRoundedBox({0.95f, 0.55f, 0.42f}, 0.18f, {{0, 1.05f, 0}}, kGlove);
    for (int i = 0; i < 4; ++i) {
        const float x = -0.33f + 0.22f * static_cast<float>(i);
        b.AddCapsule(0.12f, 0.62f, {{x, 0.58f, 0.04f}, {-14, 0, 0}}, kGlove);
        b.AddTorus(0.11f, 0.02f, {{x, 0.82f, 0.04f}}, kGloveSeam);
    }
    b.AddCapsule(0.13f, 0.55f, {{-0.58f, 0.82f, -0.05f}, {0, 0, -38}}, kGlove);
    b.AddCylinder(0.48f, 0.26f, {{0, 1.42f, 0}, {0, 0, 0}, {1, 1, 0.8f}}, kCuffGold);
    b.AddTorus(0.47f, 0.06f, {{0, 1.56f, 0}, {0, 0, 0}, {1, 1, 0.8f}}, kCuffGold);
    auto mesh = b.Build("helperHand");
    cache = mesh;
    return mesh;
}

Template BombTemplate() {
    return Template("Bomb", [](World& world, Transform* parent) {
        GameObject* go = MeshObject(world, "Bomb", parent, BombMesh(), ColorMaterial(kWhite));
        go->AddComponent<SphereCollider>()->radius = kBombRadius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = kBombMass;
        rb->drag = kBombDrag;
        go->AddComponent<BombScript>();
        // The fuse fizzes from the moment the bomb lands in the area until it goes off.
        ParticleSystem* fizz = Spray(world, "Fizz", go->transform, kFuseTip, kFizz, 60, 1.8f, 0.18f, 0.4f);
        fizz->radius = 0.05f;
        fizz->gravityModifier = 0.3f;
        fizz->playOnAwake = true;
        return go;
    });
}

PowerUpParts BuildPowerUps(World& world, WindowManager& windows, Template magnet) {
    PowerUpParts parts;
    GameObject* go = world.CreateGameObject("PowerUpManager");
    auto* manager = go->AddComponent<PowerUpManager>();
    parts.manager = manager;
    manager->magnet = magnet;
    manager->bomb = BombTemplate();

    // The offers show the icon set's pictures, in the interface's own style.
    Transform* bar = windows.staticPanel ? windows.staticPanel->transform : nullptr;
    parts.magnetButton = OfferButton(world, "MagnetButton", bar, IconSprite("magnet", kOfferIcon.x),
                                     CallOn(manager, &PowerUpManager::ShowMagnetRV));
    parts.bombButton = OfferButton(world, "BombButton", bar, IconSprite("bomb", kOfferIcon.x),
                                   CallOn(manager, &PowerUpManager::ShowBombRV));
    parts.helperButton = OfferButton(world, "HelperButton", bar, IconSprite("hand", kOfferIcon.x),
                                     CallOn(manager, &PowerUpManager::ShowHelperRV));
    // The magnet comes first, as the find-one level's offer: it fills the box with the shoes sought.
    for (Button* b : {parts.magnetButton, parts.bombButton, parts.helperButton})
        manager->powerups.emplace_back(b->gameObject);

    Transform* moving = windows.dynamicPanel ? windows.dynamicPanel->transform : nullptr;
    parts.flyCoin = Flyer(world, "FlyCoin", moving, FlyModel::fly_coin, IconSprite("coin", kFlyIcon.x));
    parts.flyKey = Flyer(world, "FlyKey", moving, FlyModel::fly_key, IconSprite("key", kFlyIcon.x));
    manager->flyCoin = parts.flyCoin->gameObject;
    manager->flyKey = parts.flyKey->gameObject;

    parts.helper = BuildHelperHand(world);
    manager->helperHand = parts.helper->gameObject;
    return parts;
}

}  // namespace content
