#pragma once
// The tutorial hand: loops a pointing gesture from one object to one box and makes the object pulse.
// It moves nothing itself; while it shows, only the object it points at can be picked directly.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxScript;
class GameObject;
class ObjScript;
class Transform;

class HandScript : public Component {
public:
    Ref<Transform> tap;
    Ref<Transform> release;
    Ref<Transform> hand;
    Ref<ObjScript> obj;
    Ref<BoxScript> box;
    // The words that go with the gesture ("Drag it into its box"), shown while the hand is.
    Ref<GameObject> caption;

    void OnEnable() override;
    void OnDisable() override;
    // A press on an object the hand does not point at: it cannot be taken now, and the player hears and
    // sees so (the hand nods toward its own object).
    void Refuse();

    void TutorialMain();
    void TutorialMagnet();
    void SelectBox();
    void StartAnim();

    // One loop of the gesture takes this long.
    static constexpr float kLoopSeconds = 8.2f;

private:
    void Begin();
    void Pose(const Transform* pose, float duration);
    Routine Anim();
};
