#pragma once
// The trigger over a box's opening: judges every free object that touches it, takes matches (and the
// magnet) into the box, throws everything else back, and keeps taken objects inside the box's walls.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxScript;
class GameObject;

class BoxInputDetector : public Component {
public:
    Ref<BoxScript> mainBox;
    std::vector<Ref<GameObject>> objs;
    glm::vec3 force{0, 15, -15};
    glm::vec2 xRest{-0.78f, 0.78f};
    glm::vec2 zRest{-0.78f, 0.78f};

    void OnTriggerEnter(Collider& other) override { Checking(other); }
    void OnTriggerStay(Collider& other) override { Checking(other); }
    void Checking(Collider& other);
    void WrongInput(Collider& other);
    void LateUpdate() override;

private:
    void Take(GameObject& go);
    void HideHand();
    void GiveBack(GameObject& go);
};
