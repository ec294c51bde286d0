#pragma once
// Marks a sortable object with its kind's picture.

#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class ObjScript : public Component {
public:
    std::shared_ptr<const Sprite> picture;

    bool WantsUpdate() const override { return false; }
};
