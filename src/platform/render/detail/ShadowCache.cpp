/*
 * Decides whether a kept shadow map still matches a frame. Changed asks Holds to compare the frame
 * with the stored copy and, on a difference, replaces that copy, so a true result obliges the
 * caller to draw the map. Forget makes the next Changed answer true.
 */
#include "platform/render/detail/ShadowCache.h"

#include <cstring>

#include "platform/render/Mesh.h"

namespace render::detail {

bool ShadowCache::Holds(const FrameList& frame) const {
    const ShadowPass& shadow = frame.shadow;
    // Equal counts here are what make runs_[i] valid in the loop.
    if (!valid_ || lightViewProj_ != shadow.lightViewProj || runs_.size() != shadow.casters.size())
        return false;
    size_t offset = 0;
    for (size_t i = 0; i < shadow.casters.size(); ++i) {
        const MeshBatch& b = frame.batches[shadow.casters[i]];
        // The version catches a mesh altered in place, whose address stays the same.
        if (runs_[i] != CasterRun{b.mesh.get(), b.mesh->version(), b.instanceCount}) return false;
        // firstInstance is not compared: matrices that merely moved within the frame's array still
        // match.
        if (offset + b.instanceCount > instances_.size()) return false;
        // Bytes, as the map was drawn from these very numbers.
        if (std::memcmp(instances_.data() + offset, frame.instances.data() + b.firstInstance,
                        b.instanceCount * sizeof(MeshInstance)) != 0)
            return false;
        offset += b.instanceCount;
    }
    return offset == instances_.size();
}

bool ShadowCache::Changed(const FrameList& frame) {
    if (Holds(frame)) return false;
    valid_ = true;
    lightViewProj_ = frame.shadow.lightViewProj;
    runs_.clear();
    instances_.clear();
    for (uint32_t index : frame.shadow.casters) {
        const MeshBatch& b = frame.batches[index];
        runs_.push_back({b.mesh.get(), b.mesh->version(), b.instanceCount});
        const auto first = frame.instances.begin() + b.firstInstance;
        instances_.insert(instances_.end(), first, first + b.instanceCount);
    }
    return true;
}

void ShadowCache::Forget() {
    valid_ = false;
    runs_.clear();
    instances_.clear();
}

}  // namespace render::detail
