#pragma once
// The gift stand: shows the gift object to be won and plays the stand's effects. Its authored animation
// and controls call the operations below.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class MeshFilter;
class ParticleSystem;

class StandScript : public Component {
public:
    Ref<MeshFilter> filter;
    Ref<ParticleSystem> floorParticle;
    Ref<ParticleSystem> boomParticle;
    Ref<ParticleSystem> completeParticle;

    void OnEnable() override;

    void FloorParticle();
    void BoomParticle();
    void CompleteParticle();
    void CloseStand();

    bool WantsUpdate() const override { return false; }
};
