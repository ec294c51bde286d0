#pragma once
// The finger: picks the object under a touch, carries it above the play area and throws it on release.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class CatchObject : public Component {
public:
    float distance = 1.5f;
    bool upsideDown = false;
    Ref<GameObject> currentObj;
    float zMax = 8;
    float zMin = -8;
    float xMax = 5;
    float xMin = -5;
    float yMaxSize = 6.5f;
    float ySize = 3;

    void OnEnable() override { tmpDistance = distance; }
    void Update() override;
    bool IsPointerOverUIObject() const;
    // Where an object at world depth `z` is carried to under the screen point; recomputes `distance`.
    glm::vec3 CarryTargetAt(glm::vec2 screen, float z);

private:
    void Pick();
    void Carry();
    void Release();
    glm::vec3 CarryTarget();
    void ClampToArea(GameObject& go) const;

    float tmpDistance = 1.5f;
    glm::vec3 lastPoint{0.0f};
};
