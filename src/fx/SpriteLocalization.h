#pragma once
// Shows the picture for the loaded language on the Image of its object, once, when it starts.

#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class SpriteLocalization : public Component {
public:
    SpriteHandle en;
    SpriteHandle zh_CHS;
    // Makes a language's picture when it is wanted and not there yet: a picture that takes long to make
    // (a logo) is made only for the language shown.
    std::function<SpriteHandle(bool chinese)> make;

    void Start() override;
};
