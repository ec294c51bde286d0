#include "level/CatchObject.h"

#include <algorithm>

#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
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

bool PanelOpen() {
    return WindowManager::_Instance && WindowManager::_Instance->isWindowOpen;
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
    bool found = false;
    HandScript* hand = LevelController::_Instance ? LevelController::_Instance->hand.get() : nullptr;
    for (const RaycastHit& hit : Physics::RaycastAll(ray, 1000.0f)) {
        Collider* c = hit.collider;
        if (!c || c->transform == transform) continue;
        GameObject* go = c->gameObject;
        if (go->CompareTag("obj")) {
            found = true;
            const bool handShows = hand && hand->gameObject->activeInHierarchy();
            const bool isHandObject = hand && hand->obj && hand->obj->gameObject == go;
            if (handShows && !isHandObject) continue;
            if (!currentObj || go->transform->position().y > currentObj->transform->position().y)
                currentObj = go;
        } else if (go->CompareTag("floor")) {
            floorPoint = hit.point;
        }
    }
    if (!found) {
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
    if (!go) return;
    ObjScript* obj = go->GetComponent<ObjScript>();
    if (obj && obj->objName == Models::Key) {
        if (GameController::_Instance) GameController::_Instance->AddKey(1);
        if (ParticleManager::_Instance)
            ParticleManager::_Instance->KeyParticlePlay(go->transform->position());
        ::Destroy(go);
        currentObj = nullptr;
        return;
    }
    if (VibrationManager::_instance) VibrationManager::_instance->Vibrate(TapticModel::light);
    if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = true;
    go->tag = "none";
    tween::Kill(go->transform);
    tween::Scale(go->transform, 1.65f, 1).SetEase(Ease::OutBack);
    tween::LocalRotate(go->transform, glm::vec3(-30, 0, 180), 1).SetEase(Ease::OutBack);
}

glm::vec3 CatchObject::CarryTarget() {
    return CarryTargetAt(glm::vec2(Input::mousePosition()), currentObj->transform->position().z);
}

glm::vec3 CatchObject::CarryTargetAt(glm::vec2 screen, float z) {
    Camera* cam = Camera::main();
    const float along = (zMax - z) / (zMax - zMin);
    const float k = upsideDown ? 1 - along : 0;
    distance = tmpDistance + k * ySize;
    if (!cam) return currentObj ? currentObj->transform->position() : glm::vec3(0);
    const Ray ray = cam->ScreenPointToRay(screen);
    if (upsideDown) return ray.origin + ray.direction * distance;
    // Seen through a perspective camera a point a fixed distance along the ray stays beside the
    // camera; the carried object is held where the pointer's ray crosses its carry height instead,
    // so it stays under the finger.
    const float height = yMaxSize - along * ySize;
    if (ray.direction.y < -1e-4f) distance = (height - ray.origin.y) / ray.direction.y;
    const glm::vec3 p = ray.origin + ray.direction * distance;
    return {p.x, height, p.z};
}

void CatchObject::ClampToArea(GameObject& go) const {
    glm::vec3 p = go.transform->position();
    p.x = std::clamp(p.x, xMin, xMax);
    p.z = std::clamp(p.z, zMin, zMax);
    go.transform->SetPosition(p);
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
    glm::vec3 impulse = (target - lastPoint) * kThrow;
    if (!upsideDown && go->transform->position().z > kFarThrowZ) {
        Camera* cam = Camera::main();
        if (cam) impulse = glm::normalize(cam->transform->position() - go->transform->position()) * -kThrow;
    }
    if (rb) rb->AddImpulse(impulse);
    if (auto* c = go->GetComponent<Collider>()) c->SetEnabled(true);
    tween::Kill(go->transform);
    tween::Scale(go->transform, 1.0f, 0.6f).SetEase(Ease::OutSine);
    go->tag = "obj";
    currentObj = nullptr;
}
