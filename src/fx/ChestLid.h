#pragma once
// The lid of a drawn chest: while `closed` (the chest's button) is shown the lid lies shut; when it goes,
// the lid swings open about its hinge — its front folds down to the hinge, then its inside rises above it —
// and stays open. The Image on this object shows `front`, then `inside`; the object's pivot is the hinge.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

class ChestLid : public Component {
public:
    Ref<GameObject> closed;
    SpriteHandle front;
    SpriteHandle inside;
    float swingTime = 0.4f;
    // How far the open lid rises above the hinge, as a part of its closed height.
    float openHeight = 0.8f;

    void OnEnable() override;
    void LateUpdate() override;

    bool isOpen() const { return open_; }

private:
    void Show(float swing);
    bool open_ = false;
    float swing_ = 0;  // 0 shut, 1 open
};
