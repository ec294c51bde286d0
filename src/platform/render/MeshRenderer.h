#pragma once
// Draws its object's MeshFilter mesh with a material. Objects that share mesh and material are drawn
// together in one instanced call.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

class Mesh;

class MeshRenderer : public Component {
public:
    // Shared with every other user; edit it to change them all.
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own copy of the shared material, made on first use, so a change affects only
    // this object (and it leaves its kind's batch).
    Material* material();

    // The mesh of the MeshFilter beside it, or null.
    Mesh* mesh() const;

    bool WantsUpdate() const override { return false; }

private:
    bool ownsMaterial_ = false;
};
