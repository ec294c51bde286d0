#pragma once
// The tutorial hand: loops a pointing gesture from one object to one box and makes the object pulse.
// It moves nothing itself; while it shows, only the object it points at can be picked directly.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxScript;
class ObjScript;
class Transform;

class HandScript : public Component {
public:
    Ref<Transform> tap;
    Ref<Transform> release;
    Ref<Transform> hand;
    Ref<ObjScript> obj;
    Ref<BoxScript> box;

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
