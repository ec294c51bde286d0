/*
 * Builds the boxes in code: meshes, colliders, sign, tick, trigger and particles become child
 * objects that are then handed to the box's script. Common makes what the three level boxes share
 * and returns the pointers in BoxParts; Wire adds the script and links it with the detector in
 * both directions. MakeBoxTemplates wraps this in one builder per box, and the bonus box and the
 * blender adjust or add parts around it. The payout box shares only the body mesh and the
 * colliders. Mesh and colliders repeat the same dimensions separately, so they have to change
 * together.
 */
#include "content/BoxTemplates.h"

#include "content/Effects.h"
#include "content/SceneKit.h"
#include "level/BoxInputDetector.h"
#include "level/BoxScript.h"
#include "level/CompleteBox.h"
#include "level/FruitBoxScript.h"
#include "level/JeweleryBoxScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace content {
namespace {
const glm::vec4 kBoxColor{0.98f, 0.78f, 0.36f, 1};
const glm::vec4 kBoxTrim{0.93f, 0.55f, 0.25f, 1};
const glm::vec4 kBonusColor{0.62f, 0.42f, 0.85f, 1};
const glm::vec4 kBonusTrim{0.98f, 0.82f, 0.3f, 1};
const glm::vec4 kBlenderGlass{0.75f, 0.9f, 1.0f, 0.55f};
const glm::vec4 kBlenderBase{0.35f, 0.4f, 0.5f, 1};
const glm::vec4 kSignColor{1, 1, 1, 1};
const glm::vec4 kDoneColor{0.3f, 0.8f, 0.35f, 1};
const glm::vec4 kCoinColor{1.0f, 0.8f, 0.15f, 1};
// Half-width to the outside of the walls, 1.1 + 0.14 = 1.24. A wall centred at kOuter - kBoxWall /
// 2 = 1.17 then has its inner face at 1.10, which is kBoxInner.
constexpr float kOuter = kBoxInner + kBoxWall;
// The sign leans back above the box's far half, nearly facing the camera that looks down on the row, so
// the objects sorted into the box stay in sight in front of it.
const glm::vec3 kSignPosition(0, kBoxHeight + 1.0f, 0.5f);
const glm::vec3 kSignTilt(45, 0, 0);
// The board's count is read at arm's length: its digits stand about 16 px high on a 540-wide screen, under
// a picture raised to make room.
constexpr float kSignCountSize = 0.09f;
constexpr float kSignCountY = -0.6f;
constexpr float kSignPictureY = 0.3f;

// Carries plain pointers from Common to Wire; the objects are created through the world, and this
// struct does not own them.
struct BoxParts {
    GameObject* root;
    GameObject* body;
    GameObject* lid;
    GameObject* info;
    SpriteRenderer* sr;
    TextMesh* countTxt;
    GameObject* doneSprite;
    BoxInputDetector* detector;
    ParticleSystem* inputParticle;
};

// The origin is the middle of the underside, so the walls run from y = 0 to kBoxHeight. Floor and
// walls all take the full outer width, so they overlap at the edges and corners instead of leaving
// gaps there.
std::shared_ptr<Mesh> BoxBodyMesh(glm::vec4 color, glm::vec4 trim) {
    MeshBuilder b;
    const float h = kBoxHeight;
    b.AddRoundedBox({2 * kOuter, kBoxWall, 2 * kOuter}, 0.05f, {{0, kBoxWall / 2, 0}}, color);
    b.AddRoundedBox({kBoxWall, h, 2 * kOuter}, 0.05f, {{-kOuter + kBoxWall / 2, h / 2, 0}}, color);
    b.AddRoundedBox({kBoxWall, h, 2 * kOuter}, 0.05f, {{kOuter - kBoxWall / 2, h / 2, 0}}, color);
    b.AddRoundedBox({2 * kOuter, h, kBoxWall}, 0.05f, {{0, h / 2, -kOuter + kBoxWall / 2}}, color);
    b.AddRoundedBox({2 * kOuter, h, kBoxWall}, 0.05f, {{0, h / 2, kOuter - kBoxWall / 2}}, color);
    // Centred 0.1 inside the outer edge and 0.2 deep, the trim is flush with the wall's outer face
    // and stands 0.06 past its inner face.
    b.AddRoundedBox({2 * kOuter + 0.06f, 0.16f, 0.2f}, 0.06f, {{0, h, -kOuter + 0.1f}}, trim);
    b.AddRoundedBox({2 * kOuter + 0.06f, 0.16f, 0.2f}, 0.06f, {{0, h, kOuter - 0.1f}}, trim);
    return b.Build("box body");
}

void BoxColliders(World& world, Transform* parent) {
    const float h = kBoxHeight;
    // Each collider gets a child object of its own, because its place comes from that child's
    // transform; only the size is set on the component.
    auto part = [&](glm::vec3 pos, glm::vec3 size) {
        GameObject* go = world.CreateGameObject("BoxWall", parent);
        go->transform->SetLocalPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
    };
    part({0, kBoxWall / 2, 0}, {2 * kOuter, kBoxWall, 2 * kOuter});
    part({-kOuter + kBoxWall / 2, h / 2, 0}, {kBoxWall, h, 2 * kOuter});
    part({kOuter - kBoxWall / 2, h / 2, 0}, {kBoxWall, h, 2 * kOuter});
    part({0, h / 2, -kOuter + kBoxWall / 2}, {2 * kOuter, h, kBoxWall});
    // The back wall stands tall (unseen), so a throw from the play area stops over the box.
    part({0, 3.0f, kOuter - kBoxWall / 2}, {2 * kOuter, 6.0f, kBoxWall});
}

BoxParts Common(World& world, Transform* parent, const char* name, glm::vec4 color, glm::vec4 trim) {
    BoxParts p{};
    p.root = world.CreateGameObject(name, parent);
    Transform* t = p.root->transform;
    p.body = MeshObject(world, "Body", t, BoxBodyMesh(color, trim), ColorMaterial({1, 1, 1, 1}));
    BoxColliders(world, t);

    MeshBuilder lidMesh;
    // The lid is modelled in the box's coordinates, its plate from y = 1.5 to 1.7, while the Lid
    // object itself stays at the box's origin. Code that hangs it from another point has to make
    // up for that offset.
    lidMesh.AddRoundedBox({2 * kOuter + 0.1f, 0.2f, 2 * kOuter + 0.1f}, 0.08f, {{0, kBoxHeight + 0.1f, 0}},
                          trim);
    lidMesh.AddSphere(0.18f, {{0, kBoxHeight + 0.3f, 0}}, color);
    p.lid = MeshObject(world, "Lid", t, lidMesh.Build("lid"), ColorMaterial({1, 1, 1, 1}));

    p.info = world.CreateGameObject("Info", t);
    p.info->transform->SetLocalPosition(kSignPosition);
    p.info->transform->SetLocalEulerAngles(kSignTilt);
    // Set back by 0.08 and 0.1 thick, the board has its front face at z = 0.03. The picture at 0
    // and the digits at -0.01 lie in front of it and do not sink in.
    GameObject* board =
        Block(world, "Board", p.info->transform, {0, 0, 0.08f}, {1.9f, 1.9f, 0.1f}, kSignColor, 0.25f);
    board->GetComponent<MeshRenderer>()->castShadows = false;
    GameObject* picture = world.CreateGameObject("Picture", p.info->transform);
    picture->transform->SetLocalPosition({0, kSignPictureY, 0});
    p.sr = picture->AddComponent<SpriteRenderer>();
    GameObject* counter = world.CreateGameObject("Counter", p.info->transform);
    counter->transform->SetLocalPosition({0, kSignCountY, -0.01f});
    p.countTxt = counter->AddComponent<TextMesh>();
    p.countTxt->color = {0.25f, 0.2f, 0.3f, 1};
    p.countTxt->characterSize = kSignCountSize;

    MeshBuilder tick;
    tick.AddRoundedBox({0.22f, 0.5f, 0.12f}, 0.05f, {{-0.16f, -0.05f, 0}, {0, 0, 40}}, kDoneColor);
    tick.AddRoundedBox({0.22f, 0.95f, 0.12f}, 0.05f, {{0.18f, 0.12f, 0}, {0, 0, -35}}, kDoneColor);
    p.doneSprite = MeshObject(world, "Done", t, tick.Build("tick"), ColorMaterial({1, 1, 1, 1}));
    p.doneSprite->transform->SetLocalPosition({0, kBoxHeight + 1.0f, -kOuter - 0.1f});
    p.doneSprite->AddComponent<SpriteRenderer>();
    p.doneSprite->SetActive(false);

    GameObject* detector = world.CreateGameObject("Detector", t);
    detector->transform->SetLocalPosition({0, 3.0f, 0});
    auto* trigger = detector->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    // Centred at 3.0 and 5.6 tall, the trigger spans y = 0.2 to 5.8: it starts just above the
    // floor's top at 0.14 and reaches far over the rim at 1.5, so an object meets it before it is
    // down in the box.
    trigger->size = {2 * kBoxInner, 5.6f, 2 * kBoxInner};
    p.detector = detector->AddComponent<BoxInputDetector>();
    // From -0.8 to 0.8: 0.3 short of each inner wall, which leaves room for an object's own width.
    p.detector->xRest = {-kBoxInner + 0.3f, kBoxInner - 0.3f};
    p.detector->zRest = {-kBoxInner + 0.3f, kBoxInner - 0.3f};

    p.inputParticle = Burst(world, "InputParticle", t, {0, kBoxHeight, 0}, {1, 1, 0.7f, 1}, 14, 4, 0.18f);
    return p;
}

// Works for any script type that has these member names. It needs every part from Common to exist
// already, and a caller that wants a different part in a member has to set it afterwards.
template <class TBox>
TBox* Wire(BoxParts& p) {
    auto* box = p.root->AddComponent<TBox>();
    box->body = p.body;
    box->lid = p.lid;
    box->info = p.info;
    box->sr = p.sr;
    box->countTxt = p.countTxt;
    box->doneSprite = p.doneSprite;
    box->boxInput = p.detector;
    box->inputParticle = p.inputParticle;
    p.detector->mainBox = box;
    return box;
}
}  // namespace

BoxTemplates MakeBoxTemplates(std::shared_ptr<Mesh> coinMesh) {
    BoxTemplates t;
    t.box = Template("Box", [](World& world, Transform* parent) {
        BoxParts p = Common(world, parent, "Box", kBoxColor, kBoxTrim);
        Wire<BoxScript>(p);
        return p.root;
    });
    t.bonusBox = Template("BonusBox", [](World& world, Transform* parent) {
        BoxParts p = Common(world, parent, "BonusBox", kBonusColor, kBonusTrim);
        // The hinged lid turns about the back edge: its pivot sits there.
        Transform* hinge = world.CreateGameObject("Hinge", p.root->transform)->transform;
        hinge->SetLocalPosition({0, kBoxHeight, kOuter});
        p.lid->transform->SetParent(hinge, false);
        // The exact opposite of the hinge's position (0, 1.5, 1.24), so the two offsets cancel and
        // the closed lid lies where Common built it.
        p.lid->transform->SetLocalPosition({0, -kBoxHeight, -kOuter});
        auto* box = Wire<JeweleryBoxScript>(p);
        // Replaces the mesh object that Wire stored: turning that one would swing the lid about
        // the box's origin on the ground, not about the back edge.
        box->lid = hinge->gameObject;
        return p.root;
    });
    t.fruitBox = Template("FruitBox", [](World& world, Transform* parent) {
        BoxParts p = Common(world, parent, "Blender", kBlenderBase, kBlenderBase);
        // The juice grows from the box floor: its mesh stands on its own origin, depth along local z.
        GameObject* juiceRoot = world.CreateGameObject("JuiceRoot", p.root->transform);
        juiceRoot->transform->SetLocalPosition({0, kBoxWall, 0});
        // A turn of -90 about x points local z straight up, so scaling z changes the juice's
        // height.
        juiceRoot->transform->SetLocalEulerAngles({-90, 0, 0});
        MeshBuilder juice;
        // 2.1 wide, which leaves 0.05 to each wall, and 1.3 deep from z = 0. At full scale its
        // surface is at 0.14 + 1.3 = 1.44, just under the rim at 1.5.
        juice.AddRoundedBox({2 * kBoxInner - 0.1f, 2 * kBoxInner - 0.1f, kBoxHeight - 0.2f}, 0.1f,
                            {{0, 0, (kBoxHeight - 0.2f) / 2}});
        GameObject* juiceObj =
            MeshObject(world, "Juice", juiceRoot->transform, juice.Build("juice"),
                       std::make_shared<Material>("juice", glm::vec4(1, 0.6f, 0.2f, 0.9f)));
        // A depth of 0 leaves the juice flat, so the blender starts empty.
        juiceObj->transform->SetLocalScale({1, 1, 0});
        auto* box = Wire<FruitBoxScript>(p);
        box->juiceObj = juiceObj;
        box->splashParticle =
            Burst(world, "Splash", p.root->transform, {0, kBoxHeight, 0}, {1, 1, 1, 1}, 20, 5, 0.2f);
        return p.root;
    });
    // The pointer is captured by value here and again for the coin, so the mesh lives as long as
    // either builder does.
    t.completeBox = Template("CompleteBox", [coinMesh](World& world, Transform* parent) {
        GameObject* root = world.CreateGameObject("CompleteBox", parent);
        MeshObject(world, "Body", root->transform, BoxBodyMesh(kBoxColor, kBoxTrim),
                   ColorMaterial({1, 1, 1, 1}));
        BoxColliders(world, root->transform);
        MeshBuilder lidMesh;
        lidMesh.AddRoundedBox({2 * kOuter + 0.1f, 0.2f, 2 * kOuter + 0.1f}, 0.08f,
                              {{0, kBoxHeight + 0.1f, 0}}, kBoxTrim);
        GameObject* lid =
            MeshObject(world, "Lid", root->transform, lidMesh.Build("lid"), ColorMaterial({1, 1, 1, 1}));
        GameObject* objParent = world.CreateGameObject("Objects", root->transform);
        auto* cb = root->AddComponent<CompleteBox>();
        cb->lid = lid;
        cb->objParent = objParent->transform;
        cb->coinTemplate = Template("Coin", [coinMesh](World& w, Transform* p) {
            GameObject* coin = MeshObject(w, "Coin", p, coinMesh, ColorMaterial({1, 1, 1, 1}));
            auto* c = coin->AddComponent<CylinderCollider>();
            // Fixed here and not taken from coinMesh; a coin mesh of another size needs these two
            // numbers changed with it.
            c->radius = 0.35f;
            c->height = 0.12f;
            coin->AddComponent<Rigidbody>();
            return coin;
        });
        return root;
    });
    return t;
}

}  // namespace content
