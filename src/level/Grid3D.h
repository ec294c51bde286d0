#pragma once
// Lays out its direct children in a grid centred on itself, rows growing along local +y.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Grid3D : public Component {
public:
    float sizeX = 1;
    float sizeY = 1;
    float spaceX = 1;
    float spaceY = 1;
    int fixColumn = 5;
    std::vector<Ref<Transform>> childs;

    void SetPosition();
    bool WantsUpdate() const override { return false; }
};
