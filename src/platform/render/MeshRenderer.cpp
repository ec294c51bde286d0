/*
 * Copies the material on first request and looks the mesh up anew on each call, so a replaced
 * filter mesh is seen at once.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

Material* MeshRenderer::material() {
    // Later calls return the same copy, without a second suffix.
    if (!ownsMaterial_) {
        sharedMaterial =
            sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        sharedMaterial->name += " (Instance)";
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = gameObject ? gameObject->GetComponent<MeshFilter>() : nullptr;
    return filter ? filter->mesh() : nullptr;
}
