#pragma once
// Holds the mesh its object's MeshRenderer draws.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    Mesh* mesh() const { return sharedMesh.get(); }

    bool WantsUpdate() const override { return false; }
};
