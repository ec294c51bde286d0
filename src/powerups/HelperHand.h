#pragma once
// The helper hand power-up: pops up over the play area, then carries ten objects, one at a time, from the
// pile to an open box of their kind and lets each drop in. The boxes judge what falls in as usual.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxScript;
class ObjScript;
class Transform;

class HelperHand : public Component {
public:
    Ref<Transform> tap;
    Ref<Transform> release;
    Ref<Transform> hand;
    Ref<ObjScript> obj;
    Ref<BoxScript> box;

    static constexpr int kMoves = 10;
    static constexpr int kBoxPicks = 41;
    static constexpr float kRetrySeconds = 2.0f;
    static constexpr glm::vec3 kPopUpPosition{0, 7, -2};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Select();
    bool SelectBox();
    void StartAnim();

    // Moves made since it last showed.
    int movesMade() const { return counter; }

private:
    Routine SelectWait();
    Routine Anim();
    void Pose(const Transform* pose, float duration);
    glm::vec3 BoxPoint(float height) const;
    // Lets go of the carried object: a free body again, under the level's object holder.
    void Drop(ObjScript& o);

    int counter = 0;
};
