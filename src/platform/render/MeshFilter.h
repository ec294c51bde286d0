#pragma once
// Holds the mesh its object's renderer draws.

#include <memory>

#include "platform/core/Component.h"

struct Mesh;

class MeshFilter : public Component {
public:
    std::shared_ptr<const Mesh> sharedMesh;

    bool WantsUpdate() const override { return false; }
};
