#pragma once
// Remembers what the shadow map was last drawn from: the key light's view, each casting batch's mesh
// (and its version) with its instance count, and every caster's matrices. A resting pile casts the
// same shadow as last frame, so the map is kept rather than drawn again. No GPU.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/render/FrameList.h"

namespace render::detail {

class ShadowCache {
public:
    // Whether the frame's casters would draw something else than the map holds; when so, they are
    // remembered as what the map is about to hold. Only for frames whose shadow pass is enabled.
    bool Changed(const FrameList& frame);
    // The map's contents are lost (resized, or never drawn).
    void Forget();

private:
    struct CasterRun {
        const Mesh* mesh = nullptr;
        unsigned meshVersion = 0;
        uint32_t instances = 0;
        friend bool operator==(const CasterRun&, const CasterRun&) = default;
    };
    bool Holds(const FrameList& frame) const;

    bool valid_ = false;
    glm::mat4 lightViewProj_{1.0f};
    std::vector<CasterRun> runs_;
    std::vector<MeshInstance> instances_;
};

}  // namespace render::detail
