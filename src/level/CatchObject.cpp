#include "level/CatchObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"

namespace {
constexpr float kFloorSearchRadius = 0.7f;
constexpr float kCarryFollow = 8.0f;
constexpr float kThrow = 40.0f;
constexpr float kFarThrowZ = 4.0f;
// The upside-down throw is 40 times the carry target's change over a frame of this length, so it does
// not grow when frames get longer.
constexpr float kThrowFrame = 1.0f / 60.0f;
// Let go where no box is aimed at, the object keeps a part of the finger's last motion along the
// ground: it drops near where it was let go, drifting the way the finger went.
constexpr float kToss = 0.35f;
constexpr float kMaxToss = 4.0f;

// A flick: the pointer moving toward the row at least this many screen heights per real second, over
// the last tenth of a second, and still moving when let go.
constexpr float kFlickSpeed = 0.75f;
constexpr double kFlickWindow = 0.1;
// Pointing just below a box, at the rail in front of it, still means that box.
constexpr float kRailMargin = 0.15f;
// A throw into a box comes down through this point above the box's floor, well inside its drop
// detector; it passes the area's far edge at least kRimClearance high, clear of the rail and the box
// front, and flies at about kLobSpeed along the ground.
constexpr float kAimAboveBox = 2.6f;
constexpr float kRimClearance = 3.4f;
constexpr float kLobSpeed = 11.0f;
constexpr float kShortestLob = 0.35f;
constexpr float kLongestLob = 1.8f;

bool PanelOpen() {
    return PresentOr(WindowManager::_Instance, false, &WindowManager::isWindowOpen);
}

// The screen rectangle a box is drawn in: its body and its sign.
bool ScreenRectOf(const BoxScript& box, const Camera& cam, glm::vec2& lo, glm::vec2& hi) {
    lo = glm::vec2(std::numeric_limits<float>::max());
    hi = glm::vec2(std::numeric_limits<float>::lowest());
    for (const Ref<GameObject>& part : {box.body, box.info}) {
        if (!part || !part->activeInHierarchy()) continue;
        for (MeshFilter* mf : part->GetComponentsInChildren<MeshFilter>()) {
            if (!mf->sharedMesh) continue;
            const glm::vec3 scale = mf->transform->lossyScale();
            if (std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) < 0.1f)
                continue;  // popping in: not drawn yet
            const Bounds& b = mf->sharedMesh->bounds();
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                       i & 4 ? b.max.z : b.min.z);
                const glm::vec3 s = cam.WorldToScreenPoint(mf->transform->TransformPoint(corner));
                if (s.z <= 0) continue;
                lo = glm::min(lo, glm::vec2(s));
                hi = glm::max(hi, glm::vec2(s));
            }
        }
    }
    if (lo.x > hi.x) return false;
    lo.y -= (hi.y - lo.y) * kRailMargin;
    return true;
}

template <class F>
void ForEachOpenBox(F f) {
    LevelController* lc = LevelController::_Instance.get();
    if (!lc) return;
    for (const auto& b : lc->boxes)
        if (b && !b->isDone && b->gameObject->activeInHierarchy()) f(*b);
}

// Where a body starting at `from` with velocity `v` comes down through height `y`, stepped as the
// physics steps it; `time` is when. False when it never does within `limit` seconds.
bool Descent(glm::vec3 from, glm::vec3 v, float y, float drag, float limit, glm::vec3& at, float& time) {
    const glm::vec3 g = Physics::gravity();
    const float dt = Time::fixedDeltaTime;
    glm::vec3 p = from;
    for (float t = 0; t < limit; t += dt) {
        v = (v + g * dt) / (1 + drag * dt);
        const glm::vec3 next = p + v * dt;
        if (v.y < 0 && next.y <= y) {
            const float u = (p.y - y) / std::max(p.y - next.y, 1e-6f);
            at = p + (next - p) * u;
            time = t + dt * u;
            return true;
        }
        p = next;
    }
    return false;
}

// The velocity that lobs a body from `from` down into `to`, passing the far edge of the area (depth
// `edgeZ`) high enough on the way.
glm::vec3 Lob(glm::vec3 from, glm::vec3 to, float edgeZ, float drag) {
    const glm::vec3 g = Physics::gravity();
    const float ground = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
    float t = std::clamp(ground / kLobSpeed, kShortestLob, kLongestLob);
    glm::vec3 v(0.0f);
    for (;; t *= 1.15f) {
        v = (to - from) / t - 0.5f * g * t;
        const bool crosses = from.z < edgeZ && to.z > edgeZ && v.z > 0;
        if (!crosses || t >= kLongestLob) break;
        const float te = (edgeZ - from.z) / v.z;
        if (from.y + v.y * te + 0.5f * g.y * te * te >= kRimClearance) break;
    }
    // The free-flight guess ignores the air's drag and the step; correct it against the stepped flight.
    for (int i = 0; i < 3; ++i) {
        glm::vec3 at;
        float when = 0;
        if (!Descent(from, v, to.y, drag, 2 * kLongestLob, at, when) || when <= 0) break;
        v.x += (to.x - at.x) / when;
        v.z += (to.z - at.z) / when;
    }
    return v;
}
}  // namespace

bool CatchObject::IsPointerOverUIObject() const {
    return EventSystem::IsPointerOverUIObject(glm::vec2(Input::mousePosition()));
}

void CatchObject::Update() {
    if (!currentObj) currentObj = nullptr;
    if (Input::GetMouseButtonDown(0) && !IsPointerOverUIObject()) Pick();
    if (!Input::GetMouseButton(0) || PanelOpen())
        Release();
    else
        Carry();
}

void CatchObject::Pick() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(glm::vec2(Input::mousePosition()));
    glm::vec3 floorPoint(0.0f);
    bool onFloor = false;
    bool found = false;
    LevelController* lc = LevelController::_Instance.get();
    HandScript* hand = lc ? lc->hand.get() : nullptr;
    bool refused = false;
    for (const RaycastHit& hit : Physics::RaycastAll(ray, 1000.0f)) {
        Collider* c = hit.collider;
        if (!c || c->transform == transform) continue;
        GameObject* go = c->gameObject;
        if (go->CompareTag("obj")) {
            found = true;
            // The tutorial holds touches only to an object it can still show: one lying free.
            const bool handShows = hand && hand->gameObject->activeInHierarchy() && hand->obj &&
                                   hand->obj->gameObject->CompareTag("obj");
            const bool isHandObject = hand && hand->obj && hand->obj->gameObject == go;
            if (handShows && !isHandObject) {
                refused = true;
                continue;
            }
            if (!currentObj || go->transform->position().y > currentObj->transform->position().y)
                currentObj = go;
        } else if (go->CompareTag("floor")) {
            floorPoint = hit.point;
            onFloor = true;
        }
    }
    // A touch beside the floor (on the box row, the shelf, the walls) has no spot to search around.
    if (!found && onFloor) {
        float best = 0;
        for (Collider* c : Physics::OverlapSphere(floorPoint, kFloorSearchRadius)) {
            if (!c->gameObject->CompareTag("obj")) continue;
            const float d = glm::distance(floorPoint, c->transform->position());
            if (!currentObj || d < best) {
                currentObj = c->gameObject;
                best = d;
            }
        }
    }
    GameObject* go = currentObj.get();
    if (!go) {
        if (refused) hand->Refuse();
        return;
    }
    ObjScript* obj = go->GetComponent<ObjScript>();
    if (obj && obj->objName == Models::Key) {
        IfPresent(GameController::_Instance, &GameController::AddKey, 1);
        IfPresent(ParticleManager::_Instance, &ParticleManager::KeyParticlePlay, go->transform->position());
        ::Destroy(go);
        currentObj = nullptr;
        return;
    }
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::light);
    if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = true;
    go->tag = "none";
    tween::Kill(go->transform);
    // The hand wins over a magnet's pull: an object on its way into a box comes back to the level.
    if (Transform* parent = go->transform->parent(); parent && parent->gameObject->GetComponent<BoxScript>())
        go->transform->SetParent(lc ? lc->objHolder.get() : nullptr, true);
    tween::Scale(go->transform, 1.65f, 1).SetEase(Ease::OutBack);
    tween::LocalRotate(go->transform, glm::vec3(-30, 0, 180), 1).SetEase(Ease::OutBack);
    // A new carry starts from where the finger is now, not from where the last one ended.
    pickFrame = Time::frameCount;
    sampleCount = 0;
    lastPoint = CarryTarget();
}

float CatchObject::CarryHeightAt(float z) const {
    return yMaxSize - (zMax - z) / (zMax - zMin) * ySize;
}

glm::vec3 CatchObject::CarryTarget() {
    const glm::vec2 screen(Input::mousePosition());
    const glm::vec3 target = CarryTargetAt(screen);
    Remember(screen, target);
    return target;
}

glm::vec3 CatchObject::CarryTargetAt(glm::vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return currentObj ? currentObj->transform->position() : glm::vec3(0);
    const Ray ray = cam->ScreenPointToRay(screen);
    if (upsideDown) {
        const float z = currentObj ? currentObj->transform->position().z : zMax;
        distance = tmpDistance + (1 - (zMax - z) / (zMax - zMin)) * ySize;
        return ray.GetPoint(distance);
    }
    glm::vec3 p;
    if (!CarrySurfacePoint(screen, p, distance)) return lastPoint;
    return p;
}

bool CatchObject::CarrySurfacePoint(glm::vec2 screen, glm::vec3& point, float& along) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    // Held where the pointer's ray meets the carry surface, which rises from the near edge to the far
    // one: under the finger, and a function of the pointer alone, so the target does not slide while
    // the object catches up with it.
    const Ray ray = cam->ScreenPointToRay(screen);
    const float slope = ySize / (zMax - zMin);
    const float closing = ray.direction.y - slope * ray.direction.z;
    if (closing > -1e-4f) return false;
    along = (yMaxSize - slope * (zMax - ray.origin.z) - ray.origin.y) / closing;
    point = ray.GetPoint(along);
    return true;
}

void CatchObject::ClampToArea(GameObject& go) const {
    glm::vec3 p = go.transform->position();
    p.x = std::clamp(p.x, xMin, xMax);
    p.z = std::clamp(p.z, zMin, zMax);
    go.transform->SetPosition(p);
}

void CatchObject::Remember(glm::vec2 screen, glm::vec3 target) {
    const Sample s{screen, target, Time::unscaledTimeAsDouble};
    if (sampleCount > 0 && samples[static_cast<size_t>(sampleCount - 1)].time == s.time) {
        samples[static_cast<size_t>(sampleCount - 1)] = s;
        return;
    }
    if (sampleCount == kSamples) {
        std::move(samples.begin() + 1, samples.end(), samples.begin());
        --sampleCount;
    }
    samples[static_cast<size_t>(sampleCount++)] = s;
}

bool CatchObject::RecentMotion(const Sample*& then, const Sample*& now) const {
    if (sampleCount < 2) return false;
    now = &samples[static_cast<size_t>(sampleCount - 1)];
    int from = sampleCount - 2;
    while (from > 0 && now->time - samples[static_cast<size_t>(from - 1)].time <= kFlickWindow) --from;
    then = &samples[static_cast<size_t>(from)];
    return now->time > then->time;
}

glm::vec2 CatchObject::PointerVelocity() const {
    const Sample *then = nullptr, *now = nullptr;
    if (!RecentMotion(then, now)) return glm::vec2(0.0f);
    return (now->screen - then->screen) / static_cast<float>(now->time - then->time);
}

glm::vec3 CatchObject::TargetVelocity() const {
    const Sample *then = nullptr, *now = nullptr;
    if (!RecentMotion(then, now)) return glm::vec3(0.0f);
    const float gameSeconds = static_cast<float>(now->time - then->time) * std::max(Time::timeScale, 1e-3f);
    return (now->target - then->target) / gameSeconds;
}

void CatchObject::Carry() {
    GameObject* go = currentObj.get();
    if (!go) return;
    const glm::vec3 target = CarryTarget();
    const float k = std::min(1.0f, kCarryFollow * Time::deltaTime);
    const glm::vec3 p = go->transform->position();
    go->transform->SetPosition(p + (target - p) * k);
    ClampToArea(*go);
    lastPoint = target;
}

void CatchObject::Release() {
    GameObject* go = currentObj.get();
    if (!go) return;
    const glm::vec3 target = CarryTarget();
    ClampToArea(*go);
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    if (rb) rb->isKinematic = false;
    const glm::vec3 impulse = ThrowFor(*go, target);
    if (rb) rb->AddImpulse(impulse);
    if (auto* c = go->GetComponent<Collider>()) c->SetEnabled(true);
    tween::Kill(go->transform);
    tween::Scale(go->transform, 1.0f, 0.6f).SetEase(Ease::OutSine);
    go->tag = "obj";
    currentObj = nullptr;
}

glm::vec3 CatchObject::ThrowFor(GameObject& go, glm::vec3 target) {
    // Pressed and let go in one frame: a tap, not a throw.
    if (pickFrame == Time::frameCount) return glm::vec3(0.0f);
    if (upsideDown) {
        const float frame = std::max(Time::unscaledDeltaTime, 1e-4f);
        return (target - lastPoint) * kThrow * (kThrowFrame / frame);
    }
    const glm::vec3 p = go.transform->position();
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    const float mass = rb ? rb->mass : 1.0f;
    if (BoxScript* box = AimedBox(go, glm::vec2(Input::mousePosition()))) {
        const glm::vec3 into = box->transform->position() + glm::vec3(0, kAimAboveBox, 0);
        return Lob(p, into, zMax, rb ? rb->drag : 0.0f) * mass;
    }
    if (p.z > kFarThrowZ) {
        Camera* cam = Camera::main();
        if (cam) return glm::normalize(cam->transform->position() - p) * -kThrow;
    }
    glm::vec2 toss = glm::vec2(TargetVelocity().x, TargetVelocity().z) * kToss;
    if (glm::length(toss) > kMaxToss) toss *= kMaxToss / glm::length(toss);
    return glm::vec3(toss.x, 0, toss.y) * mass;
}

BoxScript* CatchObject::AimedBox(const GameObject& go, glm::vec2 screen) const {
    if (BoxScript* box = BoxAtScreenPoint(screen)) return box;
    if (BoxScript* box = BoxAlongFlick(screen, PointerVelocity())) return box;
    return BoxInFront(go.transform->position());
}

BoxScript* CatchObject::BoxAtScreenPoint(glm::vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    BoxScript* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    ForEachOpenBox([&](BoxScript& box) {
        glm::vec2 lo, hi;
        if (!ScreenRectOf(box, *cam, lo, hi)) return;
        if (screen.x < lo.x || screen.x > hi.x || screen.y < lo.y || screen.y > hi.y) return;
        // Neighbouring rectangles may overlap at their edges: the nearer middle wins.
        const float d = std::fabs(screen.x - (lo.x + hi.x) * 0.5f);
        if (d < bestDistance) {
            best = &box;
            bestDistance = d;
        }
    });
    return best;
}

BoxScript* CatchObject::BoxAlongFlick(glm::vec2 from, glm::vec2 velocity) const {
    Camera* cam = Camera::main();
    const float speed = glm::length(velocity);
    if (!cam || velocity.y <= 0 || speed < kFlickSpeed * static_cast<float>(cam->pixelHeight)) return nullptr;
    if (sampleCount < 2 || samples[static_cast<size_t>(sampleCount - 1)].screen ==
                               samples[static_cast<size_t>(sampleCount - 2)].screen)
        return nullptr;  // the finger stopped before it let go
    const glm::vec2 dir = velocity / speed;
    BoxScript* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    ForEachOpenBox([&](BoxScript& box) {
        glm::vec2 lo, hi;
        if (!ScreenRectOf(box, *cam, lo, hi)) return;
        // The line of the flick, continued, enters the rectangle (slabs, x then y).
        float enter = 0, leave = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 2; ++axis) {
            if (std::fabs(dir[axis]) < 1e-6f) {
                if (from[axis] < lo[axis] || from[axis] > hi[axis]) return;
                continue;
            }
            float a = (lo[axis] - from[axis]) / dir[axis], b = (hi[axis] - from[axis]) / dir[axis];
            if (a > b) std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        if (enter <= leave && enter < nearest) {
            nearest = enter;
            best = &box;
        }
    });
    return best;
}

BoxScript* CatchObject::BoxInFront(glm::vec3 position) const {
    LevelController* lc = LevelController::_Instance.get();
    if (!lc || position.z <= kFarThrowZ) return nullptr;
    const float reach = (lc->boxesSize + lc->boxesSpace) * 0.5f;
    BoxScript* best = nullptr;
    float bestDistance = reach;
    ForEachOpenBox([&](BoxScript& box) {
        const float d = std::fabs(box.transform->position().x - position.x);
        if (d <= bestDistance) {
            best = &box;
            bestDistance = d;
        }
    });
    return best;
}
