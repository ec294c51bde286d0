#pragma once
// Marks an object's model holder; carries no behaviour.

#include "platform/core/Component.h"

class ObjModels : public Component {
public:
    bool WantsUpdate() const override { return false; }
};
