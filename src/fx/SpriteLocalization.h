#pragma once
// Shows the picture for the loaded language on the Image of its object, once, when it starts.

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class SpriteLocalization : public Component {
public:
    SpriteHandle en;
    SpriteHandle zh_CHS;

    void Start() override;
};
