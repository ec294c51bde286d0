#pragma once
// The finger: picks the object under a touch, carries it above the play area and throws it on release.
// A release sends the object where the player aims: into the box the finger is on, into the box a flick
// heads for, or into the box in front when let go over the far part; otherwise it carries the finger's
// own motion. A tap whose press and release fall in one frame only drops what it picked.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxScript;
class Camera;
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

    // Where the carried object is held under a screen point; recomputes `distance`.
    glm::vec3 CarryTargetAt(glm::vec2 screen);
    // Where the pointer's ray through a screen point meets the carry surface (normal mode), with the
    // distance along the ray; false for a ray that never comes down to it.
    bool CarrySurfacePoint(glm::vec2 screen, glm::vec3& point, float& along) const;
    // The carry height over world depth z (yMaxSize at zMax, ySize lower at zMin).
    float CarryHeightAt(float z) const;
    // The box whose drawn body or sign covers a screen point, if any (not counting boxes that are done).
    BoxScript* BoxAtScreenPoint(glm::vec2 screen) const;

private:
    // The pointer and the carry target of the last frames with their real time, newest last: how the
    // finger moved lately.
    struct Sample {
        glm::vec2 screen{0.0f};
        glm::vec3 target{0.0f};
        double time = 0;
    };
    static constexpr int kSamples = 8;

    void Pick();
    void Carry();
    void Release();
    glm::vec3 CarryTarget();
    void ClampToArea(GameObject& go) const;
    void Remember(glm::vec2 screen, glm::vec3 target);
    // The oldest remembered sample within the flick window and the newest; false with fewer than two.
    bool RecentMotion(const Sample*& then, const Sample*& now) const;
    glm::vec2 PointerVelocity() const;  // screen pixels per real second
    glm::vec3 TargetVelocity() const;   // world units per second of game time
    glm::vec3 ThrowFor(GameObject& go, glm::vec3 target);
    BoxScript* AimedBox(const GameObject& go, glm::vec2 screen) const;
    BoxScript* BoxAlongFlick(glm::vec2 from, glm::vec2 velocity) const;
    BoxScript* BoxInFront(glm::vec3 position) const;

    float tmpDistance = 1.5f;
    glm::vec3 lastPoint{0.0f};
    int pickFrame = -1;
    std::array<Sample, kSamples> samples{};
    int sampleCount = 0;
};
