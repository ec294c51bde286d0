#pragma once
// The blender of the juice level: each fruit it takes splashes, colours the juice and raises its level.

#include "level/BoxScript.h"

class FruitBoxScript : public BoxScript {
public:
    Ref<ParticleSystem> splashParticle;
    Ref<GameObject> juiceObj;

    void AddToBox(ObjScript* _obj) override;
    void CloseLead() override;
    void LidIn() override { BoxScript::LidIn(); }
    void LidOut() override { BoxScript::LidOut(); }
};
